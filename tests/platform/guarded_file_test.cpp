// Guarded reads and writes, the table of open handles and the checked open and create.
#include "platform/guarded_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "platform/system_box.h"

namespace {

// Exercises the handle table alone with made-up numbers, then the reads, writes, opens and creates
// that work on real files. Failures raise a system box, so a test scripts the answer BOX_IGNORE
// before a call expected to fail; the call then returns, and the box text can be checked. The
// table is shared state, emptied before and after each test so that no handle leaks into the next.
class GuardedFile : public testing::Test {
protected:
    void SetUp() override
    {
        init_open_file_table();
        path_ = (std::filesystem::temp_directory_path() / ("ironvale_guard_" + std::to_string(::getpid()))).string();
        std::ofstream(path_, std::ios::binary) << "0123456789";
    }
    void TearDown() override
    {
        (void)std::remove(path_.c_str());
        init_open_file_table();
    }
    // Gives an empty string when no box was shown, so a search in it fails the check instead of
    // reading past an empty list.
    std::string last_box() const { return shown_system_boxes().empty() ? "" : shown_system_boxes().back().text; }
    std::string path_;
};

TEST_F(GuardedFile, TableCatchesDoubleOpensFullTablesAndUnknownCloses)
{
    // The answer is scripted ahead but first needed at handle 500: filling the table exactly to
    // MAX_OPEN_FILES must raise no box.
    script_system_box_answer(BOX_IGNORE);
    for (int handle = 100; handle < 100 + MAX_OPEN_FILES; ++handle) {
        register_open_file(handle);
    }
    EXPECT_TRUE(shown_system_boxes().empty());
    register_open_file(500);
    EXPECT_NE(last_box().find("Assertion Failed: pos != -1"), std::string::npos);

    init_open_file_table();
    register_open_file(7);
    script_system_box_answer(BOX_IGNORE);
    register_open_file(7);
    EXPECT_NE(last_box().find("Assertion Failed: pos == -1"), std::string::npos);

    script_system_box_answer(BOX_IGNORE);
    unregister_open_file(8);
    // One box each for the full table, the double open and the unknown close; emptying the table
    // does not clear the list of boxes.
    EXPECT_EQ(shown_system_boxes().size(), 3u);
    EXPECT_NE(last_box().find("Assertion Failed: pos != -1"), std::string::npos);
    EXPECT_EQ(find_open_file_slot(7), 0);
}

TEST_F(GuardedFile, ShortReadIsFatalAndNamesTheCaller)
{
    // Opened directly, so the test has to register the handle itself. It does not close it either,
    // since the failing read below does that.
    const int handle = ::open(path_.c_str(), O_RDONLY);
    register_open_file(handle);
    char buffer[16] = {};
    EXPECT_EQ(checked_read(handle, buffer, 10, "data/caller.cpp", 77), 10);
    EXPECT_TRUE(shown_system_boxes().empty());

    ::lseek(handle, 1, SEEK_SET);
    script_system_box_answer(BOX_IGNORE);
    // From offset 1 only 9 of the 10 bytes remain. Once the box is ignored, the call still returns
    // the count it read.
    EXPECT_EQ(checked_read(handle, buffer, 10, "data/caller.cpp", 78), 9);
    EXPECT_NE(last_box().find("FILE: (data/caller.cpp)\nLINE: (78)\n\nUnable to read from file"), std::string::npos);
    // The closed handle left the table: a new open of the same number is no double open.
    EXPECT_EQ(find_open_file_slot(handle), -1);
}

TEST_F(GuardedFile, ShortWriteIsFatalWithTheStringTableText)
{
    // On Linux each write to this device fails for lack of space, which gives a failed write
    // without filling a disk.
    const int handle = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(handle, 0);
    register_open_file(handle);
    script_system_box_answer(BOX_IGNORE);
    EXPECT_EQ(checked_write(handle, "abc", 3, "data/writer.cpp", 5), 0);
    EXPECT_NE(last_box().find("Unable to write to file"), std::string::npos);
}

TEST_F(GuardedFile, WholeFileReadFromAnOffsetAndItsFailures)
{
    char buffer[16] = {};
    EXPECT_EQ(load_file_bytes(path_.c_str(), buffer, 0, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    // The arguments after the buffer are offset and length: 6 and 4 end exactly at the tenth byte,
    // so this is still a full read.
    EXPECT_EQ(load_file_bytes(path_.c_str(), buffer, 6, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(load_file_bytes(nullptr, buffer, 0, 4), -1);
    // Empty slots hold -1, so looking up -1 finds the first free one; slot 0 means the loads above
    // gave their handle back.
    EXPECT_EQ(find_open_file_slot(-1), 0);  // nothing left open

    script_system_box_answer(BOX_IGNORE);
    // From offset 8 only "89" is left, so 2 of the 4 bytes arrive and the message reports both
    // numbers.
    EXPECT_EQ(load_file_bytes(path_.c_str(), buffer, 8, 4), 2);
    EXPECT_NE(last_box().find("filename = (" + path_ + ")  total_bytes = (4), len_read=(2)"), std::string::npos);

    script_system_box_answer(BOX_IGNORE);
    load_file_bytes("/nonexistent/ironvale", buffer, 0, 4);
    EXPECT_EQ(shown_system_boxes().size(), 2u);
    // The box names the loader's own source file, unlike checked_read, which names the file and
    // line passed in.
    EXPECT_NE(last_box().find("FILE: (platform/guarded_file.cpp)"), std::string::npos);
}

TEST_F(GuardedFile, CheckedOpenAndCreate)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ironvale_work_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string existing = (dir / "map.bin").string();
    std::ofstream(existing) << "grid";

    // A null path has its own result and raises no box, while a file that cannot be opened gives
    // -1 and a box.
    EXPECT_EQ(open_file_checked(nullptr), NO_FILE_PATH);
    const int handle = open_file_checked(existing.c_str());
    ASSERT_GE(handle, 0);
    EXPECT_GE(find_open_file_slot(handle), 0);
    // The checked open registered the handle. It must leave the table before the close, because
    // the system may give the same number to the next open, which would then count as a double
    // open.
    unregister_open_file(handle);
    ::close(handle);

    const std::string missing = (dir / "absent.bin").string();
    script_system_box_answer(BOX_IGNORE);
    EXPECT_EQ(open_file_checked(missing.c_str()), -1);
    EXPECT_NE(last_box().find("\n\n" + missing + "\n"), std::string::npos);

    EXPECT_EQ(create_file_checked(nullptr), -1);
    // The parent folder does not exist. A failed create only returns -1, without a box.
    EXPECT_EQ(create_file_checked((dir / "no" / "such.bin").string().c_str()), -1);
    const int created = create_file_checked(existing.c_str());
    ASSERT_GE(created, 0);
    unregister_open_file(created);
    ::close(created);
    EXPECT_EQ(std::filesystem::file_size(existing), 0u);  // emptied
    EXPECT_TRUE(file_exists(existing.c_str()));
    EXPECT_FALSE(file_exists(missing.c_str()));
    EXPECT_FALSE(file_exists(nullptr));
    // The single box came from opening the missing file; the failed creates and the existence
    // checks added none.
    EXPECT_EQ(shown_system_boxes().size(), 1u);
    std::filesystem::remove_all(dir);
}

}  // namespace
