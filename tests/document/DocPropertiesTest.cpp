/*
 * Checks how a print job's INI text becomes a TDocProperties: its fields, its page list and the
 * errors for bad counts and indexes. Each test writes a job file into a temporary folder of its
 * own, loads it and compares the result; the fixture makes the folder before the test and deletes
 * it afterwards. Two tests also change state of the whole process, the current folder and the
 * locale, and set it again before they finish.
 */
#include "Document.h"
#include "errors/Exception.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class DocPropertiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name is part of the path, so two tests of this fixture never share a folder
        // within one run.
        folder = fs::temp_directory_path() / ("quorvel-doc-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed())
                                              + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder that already exists is no error here.
        fs::create_directories(folder);
    }
    // GoogleTest calls this even after a failed ASSERT in the test body, so the files go away then
    // too.
    void TearDown() override { fs::remove_all(folder); }

    // Returns the full path for LoadFromFile. A second call with the same name replaces the
    // earlier file.
    std::string Write(const std::string& text, const std::string& name = "job.ini")
    {
        const fs::path path = folder / name;
        // Binary mode keeps line ends and non-ASCII bytes as given. The stream is a temporary, so
        // it is closed by the end of this statement and the text is on disk before anyone reads
        // it.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // Loads a job whose [Document] section holds the given lines.
    TDocProperties LoadDocument(const std::string& documentLines)
    {
        // The lines may open further sections, as "Pages=3\n[EMF]\n..." does. The load is checked
        // with EXPECT because ASSERT cannot be used in a function that returns a value.
        TDocProperties doc;
        EXPECT_TRUE(doc.LoadFromFile(Write("[Document]\n" + documentLines)));
        return doc;
    }

    fs::path folder;
};

// A failed load returns false and also wipes what an earlier load left behind.
TEST_F(DocPropertiesTest, MissingFileFolderOrEmptyNameLoadNothing)
{
    TDocProperties doc;
    // Filled first, so that the empty values below prove a reset and not just a fresh object.
    ASSERT_TRUE(doc.LoadFromFile(Write("[Device]\nDeviceName=P\n[Document]\nPages=1\n[EMF]\nFile0=a.emf\n")));
    for (const std::string& name : {std::string(), (folder / "missing.ini").string(), folder.string()}) {
        EXPECT_FALSE(doc.LoadFromFile(name)) << name;
        // Empty, not "Unknown": that default belongs to a file that was read but lacks the key.
        EXPECT_EQ(doc.DeviceName, "");
        EXPECT_EQ(doc.Pages, 0);
        EXPECT_EQ(doc.Files.Count(), 0);
    }
}

// An empty file is a successful load. Three names fall back to "Unknown", the other strings to
// empty, and numbers to 0.
TEST_F(DocPropertiesTest, EmptyFileGivesTheDefaults)
{
    TDocProperties doc;
    ASSERT_TRUE(doc.LoadFromFile(Write("")));
    EXPECT_EQ(doc.DeviceName, "Unknown");
    EXPECT_EQ(doc.PaperSizeName, "Unknown");
    EXPECT_EQ(doc.BinName, "Unknown");
    EXPECT_EQ(doc.DocumentName, "");
    EXPECT_EQ(doc.MachineName, "");
    EXPECT_EQ(doc.UserName, "");
    for (std::int32_t number : {doc.JobID, doc.SessionID, doc.HorizontalResolution, doc.VerticalResolution, doc.PaperSize,
                                doc.PaperWidth, doc.PaperLength, doc.Pages, doc.Copies, doc.Bin})
        EXPECT_EQ(number, 0);
    EXPECT_FALSE(doc.Landscape);
    EXPECT_FALSE(doc.Collate);
    EXPECT_EQ(doc.Files.Count(), 0);
}

// Each value differs from the default an empty file gives, so a key that was not read shows up.
TEST_F(DocPropertiesTest, ReadsEveryField)
{
    TDocProperties doc;
    ASSERT_TRUE(doc.LoadFromFile(Write("[Device]\nDeviceName=Sample Printer\n"
                                       "[Document]\nName=Report\nJobID=12\nMachineName=PC\nUserName=ann\nSessionID=3\n"
                                       "HorizontalResolution=600\nVerticalResolution=300\nOrientation=2\nPaperSize=9\n"
                                       "PaperSizeName=A4\nPaperWidth=2100\nPaperLength=2970\nPages=1\nCopies=2\n"
                                       "Collate=1\nBin=15\nBinName=Tray 1\n[EMF]\nFile0=C:\\Spool\\p1.emf\n")));
    EXPECT_EQ(doc.DeviceName, "Sample Printer");
    EXPECT_EQ(doc.DocumentName, "Report");
    EXPECT_EQ(doc.JobID, 12);
    EXPECT_EQ(doc.MachineName, "PC");
    EXPECT_EQ(doc.UserName, "ann");
    EXPECT_EQ(doc.SessionID, 3);
    EXPECT_EQ(doc.HorizontalResolution, 600);
    EXPECT_EQ(doc.VerticalResolution, 300);
    EXPECT_TRUE(doc.Landscape);
    EXPECT_EQ(doc.PaperSize, 9);
    EXPECT_EQ(doc.PaperSizeName, "A4");
    EXPECT_EQ(doc.PaperWidth, 2100);
    EXPECT_EQ(doc.PaperLength, 2970);
    EXPECT_EQ(doc.Pages, 1);
    EXPECT_EQ(doc.Copies, 2);
    EXPECT_TRUE(doc.Collate);
    EXPECT_EQ(doc.Bin, 15);
    EXPECT_EQ(doc.BinName, "Tray 1");
    EXPECT_EQ(doc.GetFile(0), "C:\\Spool\\p1.emf");
}

// Orientation 1 is portrait and any other number tried is landscape, even 0, while text that is no
// number counts as portrait. Collate is on for a nonzero number. Numbers may be hexadecimal with
// 0x or $: 0x834 is 8*256 + 3*16 + 4 = 2100. Trailing text spoils the whole number, so "2100mm"
// gives 0 and not 2100.
TEST_F(DocPropertiesTest, OrientationCollateAndNumbersFollowTheirRules)
{
    struct Case {
        const char* lines;
        bool landscape;
        bool collate;
        std::int32_t paperWidth;
    };
    const Case cases[] = {
        {"Orientation=1\n", false, false, 0},
        {"Orientation=2\n", true, false, 0},
        {"Orientation=0\n", true, false, 0},
        {"Orientation=abc\n", false, false, 0},
        {"Orientation=0x1\n", false, false, 0},
        {"Collate=5\n", false, true, 0},
        {"Collate=abc\n", false, false, 0},
        {"Collate=0\n", false, false, 0},
        {"PaperWidth=0x834\n", false, false, 2100},
        {"PaperWidth=$834\n", false, false, 2100},
        {"PaperWidth=2100mm\n", false, false, 0},
    };
    for (const Case& c : cases) {
        const TDocProperties doc = LoadDocument(c.lines);
        EXPECT_EQ(doc.Landscape, c.landscape) << c.lines;
        EXPECT_EQ(doc.Collate, c.collate) << c.lines;
        EXPECT_EQ(doc.PaperWidth, c.paperWidth) << c.lines;
    }
}

// Pages alone sets the length, here slots 0 to 2. Keys match in any letter case and in any order,
// but the number must be written plainly: File01, File-1 and File+2 fill nothing. File5 lies past
// the end and is dropped, the second File1 loses to the first, and slot 0, which has no line,
// stays empty.
TEST_F(DocPropertiesTest, PageListHasExactlyPagesEntries)
{
    const TDocProperties doc = LoadDocument("Pages=3\n[EMF]\nFILE2=c.emf\nFile1=b.emf\nFile5=ignored.emf\n"
                                            "File01=not page one\nFile-1=x\nFile+2=x\nFile1=second File1\n");
    ASSERT_EQ(doc.Files.Count(), 3);
    EXPECT_EQ(doc.GetFile(0), "");
    EXPECT_EQ(doc.GetFile(1), "b.emf");
    EXPECT_EQ(doc.GetFile(2), "c.emf");
}

// The keys come in rising order here, unlike the test above, and the repeat differs in letter
// case: FILE0 is still the same page as File0.
TEST_F(DocPropertiesTest, RepeatedPageKeyInFileOrderKeepsItsFirstLine)
{
    const TDocProperties doc = LoadDocument("Pages=2\n[EMF]\nFile0=a.emf\nFILE0=again.emf\nFile1=b.emf\n");
    ASSERT_EQ(doc.Files.Count(), 2);
    EXPECT_EQ(doc.GetFile(0), "a.emf");
    EXPECT_EQ(doc.GetFile(1), "b.emf");
}

// The two indexes sit just outside the valid range 0 to 1. Without an [EMF] section the list still
// has its two entries.
TEST_F(DocPropertiesTest, IndexOutsideThePageListRaises)
{
    const TDocProperties doc = LoadDocument("Pages=2\n");
    for (std::int32_t index : {-1, 2}) {
        try {
            doc.GetFile(index);
            ADD_FAILURE() << "no error for index " << index;
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), "Index out of bounds");
        }
    }
}

// The largest count accepted is 536870911, which is 2^29 - 1. The cases are a negative count, the
// first one too large, and the largest signed 32-bit number.
TEST_F(DocPropertiesTest, PageCountsOutsideTheListRangeRaiseTheRangeError)
{
    for (const char* pages : {"-1", "536870912", "0x7FFFFFFF"}) {
        TDocProperties doc;
        // BinName stands after Pages on purpose: it must be read although the page count is bad.
        const std::string path = Write(std::string("[Document]\nName=Big\nCopies=4\nPages=") + pages + "\nBinName=Tray\n"
                                       "[EMF]\nFile0=a.emf\n");
        try {
            doc.LoadFromFile(path);
            ADD_FAILURE() << "no error for Pages=" << pages;
        } catch (const ERangeError& error) {
            // An exception of another type is not caught here and fails the test.
            EXPECT_EQ(error.Message(), "Range check error");
        }
        // Every property was read before the page list failed, and the list stays empty.
        EXPECT_EQ(doc.DocumentName, "Big");
        EXPECT_EQ(doc.Copies, 4);
        EXPECT_EQ(doc.BinName, "Tray");
        EXPECT_EQ(doc.Files.Count(), 0);
    }
}

// The upper limit itself must load. At only 8 bytes a page, a plain array would take about 4 GB,
// so keep memory in mind when changing how the page list is stored.
TEST_F(DocPropertiesTest, LargestPageCountLoadsWithItsFewFiles)
{
    const TDocProperties doc =
        LoadDocument("Pages=536870911\n[EMF]\nFile0=first.emf\nFile40000=middle.emf\nFile536870910=last.emf\n");
    ASSERT_EQ(doc.Pages, 536870911);
    ASSERT_EQ(doc.Files.Count(), 536870911);
    EXPECT_EQ(doc.GetFile(0), "first.emf");
    EXPECT_EQ(doc.GetFile(1), "");
    EXPECT_EQ(doc.GetFile(40000), "middle.emf");
    // The neighbour of the last page is empty, so the far entry landed in its exact slot.
    EXPECT_EQ(doc.GetFile(536870909), "");
    EXPECT_EQ(doc.GetFile(536870910), "last.emf");
    EXPECT_THROW(doc.GetFile(536870911), Exception);
}

// Clear(false) resets numbers and flags but keeps strings and the page list, so Pages can be 0
// while Files still counts 2. Clear(true) empties those as well, to "" and not to "Unknown".
TEST_F(DocPropertiesTest, ClearKeepsOrEmptiesTheStrings)
{
    TDocProperties doc = LoadDocument("Name=Report\nPages=2\nJobID=9\nOrientation=2\n");
    doc.Clear(false);
    EXPECT_EQ(doc.JobID, 0);
    EXPECT_EQ(doc.Pages, 0);
    EXPECT_FALSE(doc.Landscape);
    EXPECT_EQ(doc.DocumentName, "Report");
    EXPECT_EQ(doc.Files.Count(), 2);
    doc.Clear(true);
    EXPECT_EQ(doc.DocumentName, "");
    EXPECT_EQ(doc.DeviceName, "");
    EXPECT_EQ(doc.Files.Count(), 0);
}

TEST_F(DocPropertiesTest, RelativePathsAreReadAgainstTheCurrentFolderAndPagePathsKeptAsWritten)
{
    Write("[Document]\nPages=1\n[EMF]\nFile0=..\\pages\\p1.emf\n", "relative.ini");
    // The current folder belongs to the whole process, so it is put back before the first ASSERT,
    // which could leave the test early, and before TearDown deletes the folder.
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    TDocProperties doc;
    const bool loaded = doc.LoadFromFile("relative.ini");
    fs::current_path(previous);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(doc.GetFile(0), "..\\pages\\p1.emf");
}

// FindFile tries the path's bytes as written, then the same text in the file system's encoding,
// and returns the written bytes if neither exists. GetFile does no such search.
TEST_F(DocPropertiesTest, PageFilesAreFoundByTheirBytesOrByTheirTextInTheFileSystemsEncoding)
{
    // The locale makes UTF-8 the encoding for file names; where it is not installed the test stops
    // here.
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    // Windows-1252 names: "Überweisung.emf" kept as written, "Müller.emf" converted to UTF-8
    // on its way here, "Käse.emf" nowhere.
    const std::string dir = folder.string() + "/";
    // The literal is split because b is a hex digit and would otherwise be taken into the \xDC
    // escape.
    Write("x", "\xDC" "berweisung.emf");
    Write("x", "M\xC3\xBC" "ller.emf");
    TDocProperties doc;
    ASSERT_TRUE(doc.LoadFromFile(Write("[Document]\nName=F\xFC" "r M\xFC" "ller\nPages=4\n[EMF]\nFile0=" + dir
                                       + "\xDC" "berweisung.emf\nFile1=" + dir + "M\xFC" "ller.emf\nFile2=" + dir
                                       + "K\xE4" "se.emf\n")));
    // A lone FC byte is not valid UTF-8, and the text is taken as Windows-1252, where FC is ü.
    EXPECT_EQ(doc.Encoding, encoding::TextEncoding::Windows1252);
    EXPECT_EQ(doc.Text(doc.DocumentName), U"Für Müller");
    EXPECT_EQ(doc.FindFile(0), dir + "\xDC" "berweisung.emf");
    EXPECT_EQ(doc.FindFile(1), dir + "M\xC3\xBC" "ller.emf");
    EXPECT_EQ(doc.FindFile(2), dir + "K\xE4" "se.emf") << "the bytes as written when neither exists";
    // Page 3 is within Pages=4 but has no line, so it gives an empty path and no error; index 4
    // raises.
    EXPECT_EQ(doc.FindFile(3), "");
    EXPECT_EQ(doc.GetFile(1), dir + "M\xFC" "ller.emf");
    EXPECT_THROW(doc.FindFile(4), Exception);
    doc.Clear(true);
    EXPECT_EQ(doc.Encoding, encoding::TextEncoding::Utf8);
    std::setlocale(LC_ALL, "C");
}

} // namespace
