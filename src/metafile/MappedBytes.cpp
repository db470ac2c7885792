/*
 * Puts a file or a caller's vector behind one read-only byte view. A regular file is mapped and
 * its range is entered in the truncation guard; if the guard has no free slot, the mapping is
 * dropped and the file is read into a heap buffer through the same descriptor. Callers share the
 * result by shared_ptr, and the last owner to let go unmaps or frees the bytes.
 */
#include "MappedBytes.h"

#include "TruncationGuard.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace emf {

namespace {

class MappedFile final : public MappedBytes {
public:
    MappedFile(void* address, std::size_t length) : address_(address), length_(length) {}
    ~MappedFile() override
    {
        // The watch ends before the unmap: after munmap the system may give the same addresses to
        // another mapping, and a stale watch would answer its faults with zeros.
        unwatchMapping(address_);
        ::munmap(address_, length_);
    }
    std::span<const std::byte> bytes() const override
    {
        return {static_cast<const std::byte*>(address_), length_};
    }

private:
    void* address_;
    std::size_t length_;
};

class OwnedBuffer final : public MappedBytes {
public:
    explicit OwnedBuffer(std::vector<std::byte> bytes) : bytes_(std::move(bytes)) {}
    std::span<const std::byte> bytes() const override { return bytes_; }

private:
    std::vector<std::byte> bytes_;
};

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same descriptor twice.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads up to length bytes; a file that shrinks meanwhile gives what it still has.
std::shared_ptr<const MappedBytes> readWhole(int fd, std::size_t length)
{
    std::vector<std::byte> bytes(length);
    std::size_t done = 0;
    while (done < length) {
        // The explicit offset lets a short read resume: after 4096 of 10000 bytes, the next call
        // asks for 5904 bytes at offset 4096.
        const ssize_t got = ::pread(fd, bytes.data() + done, length - done, static_cast<off_t>(done));
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    // Cuts the zero-filled tail that no read reached.
    bytes.resize(done);
    return MappedBytes::fromVector(std::move(bytes));
}

} // namespace

std::shared_ptr<const MappedBytes> MappedBytes::mapFile(const std::string& path)
{
    if (path.empty())
        return nullptr;
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused below as not regular.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        return nullptr;
    struct stat info {};
    // Empty files are refused here because mmap fails for a length of 0.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0)
        return nullptr;
    const auto length = static_cast<std::size_t>(info.st_size);
    void* address = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd.get(), 0);
    if (address == MAP_FAILED)
        return nullptr;
    if (!watchMapping(address, length)) {
        // Every guard slot is taken: a private copy cannot be cut short under us.
        ::munmap(address, length);
        return readWhole(fd.get(), length);
    }
    // The mapping outlives the descriptor, which closes on return.
    return std::make_shared<MappedFile>(address, length);
}

std::shared_ptr<const MappedBytes> MappedBytes::fromVector(std::vector<std::byte> bytes)
{
    return std::make_shared<OwnedBuffer>(std::move(bytes));
}

} // namespace emf
