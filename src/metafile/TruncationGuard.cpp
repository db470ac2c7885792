/*
 * Lets reads of a mapped file go on after the file has shrunk. Callers register mappings in a
 * fixed table of atomics, and the first registration installs the SIGBUS handler. The handler
 * looks up the fault address in that table and either replaces the lost page or passes the signal
 * to the handler that was there before.
 */
#include "TruncationGuard.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

namespace emf {

namespace {

// The signal handler may only touch lock-free state: a fixed table of ranges.
struct WatchedRange {
    // 0 marks a free slot and UINTPTR_MAX one being filled; other values are the start of a
    // watched range.
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::size_t> length{0};
};

constexpr std::size_t kSlots = 64;
std::array<WatchedRange, kSlots> gRanges;
struct sigaction gPrevious {};

bool inWatchedRange(std::uintptr_t address)
{
    for (const WatchedRange& range : gRanges) {
        const std::uintptr_t begin = range.begin.load(std::memory_order_acquire);
        // Comparing the difference avoids overflow in begin + length. For begin 0x1000 and length
        // 0x2000, address 0x2FFF is inside and 0x3000 is not.
        if (begin != 0 && address >= begin && address - begin < range.length.load(std::memory_order_acquire))
            return true;
    }
    return false;
}

void forwardToPrevious(int signal, siginfo_t* info, void* context)
{
    // SA_SIGINFO tells which of the two handler fields is set. An ignored signal is treated like
    // the default one, since returning would only repeat the faulting read.
    if (gPrevious.sa_flags & SA_SIGINFO) {
        if (gPrevious.sa_sigaction) {
            gPrevious.sa_sigaction(signal, info, context);
            return;
        }
    } else if (gPrevious.sa_handler != SIG_DFL && gPrevious.sa_handler != SIG_IGN) {
        gPrevious.sa_handler(signal);
        return;
    }
    // The default action: die with the signal, as if no handler had been installed.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void onBusError(int signal, siginfo_t* info, void* context)
{
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (inWatchedRange(address)) {
        const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        // MAP_FIXED needs a page-aligned address: with pages of 4096 bytes, 0x7123 becomes 0x7000,
        // and just that page is replaced.
        void* lost = reinterpret_cast<void*>(address & ~(page - 1));
        if (::mmap(lost, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED)
            return; // the faulting read is retried and now sees zeros
    }
    forwardToPrevious(signal, info, context);
}

void installHandler()
{
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    // SA_NODEFER keeps SIGBUS unblocked inside the handler, so the raise() in forwardToPrevious
    // takes effect at once.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &gPrevious);
}

} // namespace

bool watchMapping(const void* address, std::size_t length)
{
    static std::once_flag installed;
    // Installing twice would save onBusError as its own predecessor, and forwarding would then
    // call itself without end.
    std::call_once(installed, installHandler);
    const auto begin = reinterpret_cast<std::uintptr_t>(address);
    for (WatchedRange& range : gRanges) {
        std::uintptr_t expected = 0;
        // Claim the slot with an impossible address first, so the handler never sees a
        // begin without its length.
        if (range.begin.compare_exchange_strong(expected, UINTPTR_MAX, std::memory_order_acq_rel)) {
            range.length.store(length, std::memory_order_release);
            range.begin.store(begin, std::memory_order_release);
            return true;
        }
    }
    return false;
}

void unwatchMapping(const void* address)
{
    const auto begin = reinterpret_cast<std::uintptr_t>(address);
    for (WatchedRange& range : gRanges) {
        if (range.begin.load(std::memory_order_acquire) == begin) {
            range.begin.store(0, std::memory_order_release);
            range.length.store(0, std::memory_order_release);
            return;
        }
    }
}

} // namespace emf
