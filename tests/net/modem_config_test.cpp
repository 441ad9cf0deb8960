// The serial link's settings file "modem.cfg": the defaults' bytes, a record
// read back, the interrupt line of each port, a damaged file named by its
// field and left alone, a folder the file cannot be created in; and the texts
// of the modem error codes.
#include "net/modem_config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system_box.h"

namespace {

namespace fs = std::filesystem;

// Deletes whatever an earlier run left, so that a test starts without a modem.cfg. The names
// differ from test to test, because two tests sharing one would delete each other's files.
fs::path fresh_folder(const char* name)
{
    fs::path folder = fs::path(testing::TempDir()) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// A file that is missing or cannot be opened gives an empty vector, which the size and content
// checks then catch.
std::vector<std::uint8_t> file_bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Opening the file this way empties it first, so it ends up holding exactly these bytes and no
// tail of an older, longer file.
void write_bytes(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(ModemConfig, TheDefaultsAreWrittenToANewFileByteForByte)
{
    const fs::path folder = fresh_folder("modem_cfg_new");
    // With no file present, the read writes the defaults, loads them into gModemConfig and returns
    // 0. The result 1 belongs to the cases below where the defaults only stand in.
    EXPECT_EQ(read_modem_config(folder.c_str()), 0);
    const std::vector<std::uint8_t> b = file_bytes(folder / "modem.cfg");
    ASSERT_EQ(b.size(), 256u);
    // Starting from 256 zeros means that the unused bytes are checked too: anything stray in them
    // fails the comparison.
    std::vector<std::uint8_t> expected(256, 0);
    expected[0] = 1;     // port 1
    expected[4] = 3;     // its interrupt line
    // Numbers are stored low byte first: 9600 is 0x2580, so 0x80 comes before 0x25.
    expected[8] = 0x80;  // 9600 baud
    expected[9] = 0x25;
    expected[48] = 0;  // the line is hung up at the end
    expected[49] = 1;
    expected[50] = 0;  // tone dialling
    std::memcpy(expected.data() + 56, "AT&FZEV1T", 9);
    EXPECT_EQ(b, expected);
    EXPECT_EQ(gModemConfig.port, 1);
    EXPECT_EQ(gModemConfig.irq, 3);
    EXPECT_EQ(gModemConfig.baud, 9600);
    EXPECT_STREQ(gModemConfig.init, "AT&FZEV1T");
    EXPECT_STREQ(gModemConfig.number, "");
    // No device is set in the defaults, so the path is made from the port number. A device given
    // by name replaces it, as the next test shows.
    EXPECT_EQ(modem_device_path(gModemConfig), "/dev/ttyS1");
    EXPECT_TRUE(shown_system_boxes().empty());
    fs::remove_all(folder);
}

TEST(ModemConfig, ARecordWrittenIsReadBackWithItsFieldsCut)
{
    const fs::path folder = fresh_folder("modem_cfg_back");
    ModemConfig c;
    // Both texts are longer than their fields. The number has 34 characters and is cut to 30, and
    // the initialisation string is cut to 39. The interrupt line is not passed in; it follows from
    // port 2.
    set_modem_config(&c, 2, 19200, "1-800-555-0199,,123456789012345678", 1, DIAL_PULSE,
                     "ATZ&C1&D2S0=0 plus more than thirty-nine characters");
    (void)std::snprintf(c.device, sizeof c.device, "%s", "/dev/ttyUSB0");
    EXPECT_EQ(std::strlen(c.number), 30u);
    EXPECT_EQ(std::strlen(c.init), 39u);
    EXPECT_EQ(c.irq, 4);
    std::string error;
    ASSERT_TRUE(write_modem_config(folder.c_str(), c, &error)) << error;
    const std::vector<std::uint8_t> b = file_bytes(folder / "modem.cfg");
    ASSERT_EQ(b.size(), 256u);
    // Bytes 48 and 49 are opposites: the first is 1 when the line is not hung up at the end, the
    // second is 1 when it is.
    EXPECT_EQ(b[48], 1);
    EXPECT_EQ(b[49], 0);
    EXPECT_EQ(b[50], DIAL_PULSE);
    // The number fills its 30 bytes, unterminated, and the reserved bytes behind it stay 0.
    EXPECT_EQ(std::string(b.begin() + 12, b.begin() + 42), "1-800-555-0199,,12345678901234");
    EXPECT_EQ(b[42], 0);
    // The initialisation string starts at 56 and its 39 characters end at 94, so byte 95 is left
    // as its terminator.
    EXPECT_EQ(b[95], 0);
    ASSERT_EQ(read_modem_config(folder.c_str()), 0);
    EXPECT_EQ(gModemConfig.port, 2);
    EXPECT_EQ(gModemConfig.irq, 4);
    EXPECT_EQ(gModemConfig.baud, 19200);
    // The number has no terminator in the file, so the read has to add one in memory for this
    // comparison to hold.
    EXPECT_STREQ(gModemConfig.number, c.number);
    EXPECT_STREQ(gModemConfig.init, c.init);
    EXPECT_EQ(gModemConfig.no_hang_up, 1);
    EXPECT_EQ(gModemConfig.dial_mode, DIAL_PULSE);
    EXPECT_EQ(modem_device_path(gModemConfig), "/dev/ttyUSB0");
    fs::remove_all(folder);
}

TEST(ModemConfig, EachPortHasItsInterruptLine)
{
    const int irq[] = {4, 3, 4, 3, -1, -1};
    for (int port = 0; port < 6; ++port) {
        EXPECT_EQ(derive_modem_irq(port), irq[port]) << port;
    }
    EXPECT_EQ(derive_modem_irq(-1), -1);
    ModemConfig c;
    set_modem_config(&c, 0, 9600, "", 7, DIAL_TONE, "AT");
    EXPECT_EQ(c.irq, 4);
    EXPECT_EQ(c.no_hang_up, 0);  // any value but 1 clears the flag
}

TEST(ModemConfig, ADamagedFileIsNamedByItsFieldLeftAloneAndTheDefaultsStandIn)
{
    // The bytes are written over a good file at the offset. The expected text gives the offset
    // where the field begins, which may lie before the damaged byte: 14 is the third character of
    // the number that starts at 12.
    struct Case {
        const char* fault;
        int offset;
        std::vector<std::uint8_t> bytes;
        const char* field;
    };
    // The first two rows are numbers stored low byte first: 0x39, 0x30 is 0x3039, a speed of
    // 12345, and 0, 1 is port 256.
    const std::vector<Case> cases = {
        {"a speed no port runs at", 8, {0x39, 0x30, 0, 0}, "baud rate (offset 8)"},
        {"a port number past the last", 0, {0, 1, 0, 0}, "port number (offset 0)"},
        {"a line end in the number", 14, {'\r'}, "telephone number (offset 12)"},
        {"a second command in the number", 14, {';'}, "telephone number (offset 12)"},
        {"a line end in the initialisation string", 58, {'\n'}, "initialisation string (offset 56)"},
        {"an initialisation string that is no command", 56, {'X'}, "initialisation string (offset 56)"},
        {"a dial mode past the last", 50, {9}, "dial mode (offset 50)"},
        {"a control character in the device", 128, {'/', 1}, "device (offset 128)"},
    };
    for (const Case& c : cases) {
        const fs::path folder = fresh_folder("modem_cfg_damaged");
        ModemConfig good;
        // The speed of 2400 differs from the default 9600, so the check below can tell the
        // defaults from values taken out of the damaged file.
        set_modem_config(&good, 0, 2400, "5551234", 0, DIAL_TONE, "ATZ");
        std::string error;
        ASSERT_TRUE(write_modem_config(folder.c_str(), good, &error));
        std::vector<std::uint8_t> b = file_bytes(folder / "modem.cfg");
        std::copy(c.bytes.begin(), c.bytes.end(), b.begin() + c.offset);
        write_bytes(folder / "modem.cfg", b);
        // Forgets the boxes of the previous round, so that the count of one below belongs to this
        // case alone.
        clear_system_box_script();
        EXPECT_EQ(read_modem_config(folder.c_str()), 1) << c.fault;
        ASSERT_EQ(shown_system_boxes().size(), 1u) << c.fault;
        const std::string told = shown_system_boxes()[0].text;
        EXPECT_NE(told.find("modem.cfg is damaged"), std::string::npos) << told;
        EXPECT_NE(told.find(c.field), std::string::npos) << c.fault << ": " << told;
        EXPECT_EQ(gModemConfig.baud, 9600) << c.fault;
        // The player's file must stay as it was, damage included; writing the defaults over it
        // would lose the settings that are still good.
        EXPECT_EQ(file_bytes(folder / "modem.cfg"), b) << c.fault;
        fs::remove_all(folder);
    }
    // A file of the wrong size, too.
    const fs::path folder = fresh_folder("modem_cfg_short");
    // The size is wrong before any field can be judged, so the message gives both sizes instead of
    // a field.
    write_bytes(folder / "modem.cfg", std::vector<std::uint8_t>(100, 0));
    clear_system_box_script();
    EXPECT_EQ(read_modem_config(folder.c_str()), 1);
    ASSERT_EQ(shown_system_boxes().size(), 1u);
    EXPECT_NE(shown_system_boxes()[0].text.find("100 bytes, not 256"), std::string::npos);
    fs::remove_all(folder);
}

TEST(ModemConfig, AFolderTheFileCannotBeCreatedInKeepsTheDefaultsAndThePlayerIsTold)
{
    // A file where the folder should be: nothing can be created in it.
    const fs::path parent = fresh_folder("modem_cfg_unwritable");
    // A plain file blocks the path for every user, whereas a folder without write permission would
    // not stop a superuser.
    write_bytes(parent / "blocked", {1, 2, 3});
    const fs::path folder = parent / "blocked";
    // Set to a value that is not the default, so that 9600 afterwards can only come from this
    // read.
    gModemConfig.baud = 300;
    EXPECT_EQ(read_modem_config(folder.c_str()), 1);
    EXPECT_EQ(gModemConfig.baud, 9600);
    EXPECT_STREQ(gModemConfig.init, "AT&FZEV1T");
    ASSERT_EQ(shown_system_boxes().size(), 1u);
    EXPECT_NE(shown_system_boxes()[0].text.find("Unable to create modem config file"), std::string::npos);
    EXPECT_EQ(file_bytes(parent / "blocked"), (std::vector<std::uint8_t>{1, 2, 3}));
    fs::remove_all(parent);
}

// Both checks are run on every text, and none of these passes both. A carriage return or a
// semicolon fails either one, because it could end one command and begin another.
TEST(ModemConfig, NumbersAndCommandsThatReachTheModemAreOnlyWhatTheyClaim)
{
    struct Case {
        const char* text;
        bool number;
        bool command;
    };
    // Commas, spaces, brackets, a star and the letter W are accepted in a number. A command may be
    // in small letters, but must begin with AT, so "+++" is neither.
    const Case cases[] = {
        {"555-1234", true, false},    {"9,,1 (800) 555-0199", true, false},
        {"*70W5551234", true, false}, {"555\r1234", false, false},
        {"555;ATH", false, false},    {"ATZ", false, true},
        {"AT&FZEV1T", false, true},   {"ATZ\rATD911", false, false},
        {"at s0=0", false, true},     {"+++", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_dialable_number(c.text), c.number) << c.text;
        EXPECT_EQ(is_modem_command_text(c.text), c.command) << c.text;
    }
}

TEST(ModemErrors, EachCodeHasItsTextAndTheWarningCarriesTheContextAndStatus)
{
    // Codes 19 and 99 have no text of their own and fall back to one that shows the code and the
    // status. The other texts leave out the status of 5 that is passed with each.
    const std::pair<int, const char*> texts[] = {
        {1, "Invalid telephone number given"},
        {2, "Unable to install modem"},
        {3, "No reply from other side"},
        {4, "Undefined modem type -- No Modem Connected"},
        {5, "Unable initializing modem, recheck parameters"},
        {6, "User aborted"},
        {7, "MODEM_ERROR_TIMEOUT"},
        {8, "MODEM_ERROR_CONNECTION_LOST"},
        {9, "MODEM_RETRY"},
        {10, "MODEM_NO_WAITING_DATA"},
        {11, "MODEM_ERROR_NO_ACK"},
        {12, "MODEM_ERROR_NOT_CONNECTED"},
        {13, "Modem Error while getting file"},
        {14, "Modem Error while sending file"},
        {15, "Unable to initialize modem"},
        {16, "Modem cannot set auto answer"},
        {17, "No Call From Master"},
        {18, "Timed out waiting to empty transmit buffer"},
        {20, "Can not send modem packet"},
        {24, "Other user does not have this scenario."},
        {19, "Unknown modem error code =19, modem_status = 5"},
        {99, "Unknown modem error code =99, modem_status = 5"},
    };
    for (const auto& [code, text] : texts) {
        EXPECT_EQ(modem_error_text(code, 5), text) << code;
    }
    EXPECT_EQ(modem_error_message(8, "In play_mode loop", 5),
              "MODEM ERROR HAS OCCURED In play_mode loop MODEM_ERROR_CONNECTION_LOST Modem Status Code = 5");
    // Without a context the sentence closes up, with no second space where it would have stood.
    EXPECT_EQ(modem_error_message(3, nullptr, 0),
              "MODEM ERROR HAS OCCURED No reply from other side Modem Status Code = 0");
    // Code 0 means no error and shows no box. It is tried before the real code, while the list of
    // boxes is still empty.
    show_modem_error(0, "nothing", 0);
    EXPECT_TRUE(shown_system_boxes().empty());
    show_modem_error(6, nullptr, 0);
    ASSERT_EQ(shown_system_boxes().size(), 1u);
    EXPECT_EQ(shown_system_boxes()[0].text, "MODEM ERROR HAS OCCURED User aborted Modem Status Code = 0");
}

}  // namespace
