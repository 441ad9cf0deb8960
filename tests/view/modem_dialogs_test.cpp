// The modem settings dialog's fields and the settings record: what the player
// may choose goes into the record whole, and a number, string or port that
// would reach the modem as something else is refused with its field's words.
#include "view/modem_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A round trip on one record: the defaults fill the panel, the test edits the panel as a player
// would, and the panel is written back over the same record.
TEST(ModemSettingsDialog, TheRecordShowsInTheFieldsAndComesBackChanged)
{
    ModemConfig c = default_modem_config();
    ModemSettingsPanelModel m;
    modem_settings_to_panel(c, &m);
    EXPECT_STREQ(m.device, "/dev/ttyS1");
    EXPECT_EQ(MODEM_PANEL_BAUDS[m.baud_index], 9600);
    EXPECT_STREQ(m.init, "AT&FZEV1T");
    EXPECT_EQ(m.line, DIAL_TONE);
    (void)std::snprintf(m.device, sizeof m.device, "%s", "/dev/ttyUSB0");
    // The panel holds a position in MODEM_PANEL_BAUDS and the record holds the speed itself, so 4
    // here must come back as 19200 in c.baud.
    m.baud_index = 4;
    (void)std::snprintf(m.number, sizeof m.number, "%s", "9,555-0134");
    m.line = DIAL_PULSE;
    m.no_hang_up = 1;
    const char* fault = nullptr;
    ASSERT_TRUE(modem_settings_from_panel(m, &c, &fault)) << fault;
    EXPECT_STREQ(c.device, "/dev/ttyUSB0");
    EXPECT_EQ(c.baud, 19200);
    EXPECT_STREQ(c.number, "9,555-0134");
    EXPECT_EQ(c.dial_mode, DIAL_PULSE);
    EXPECT_EQ(c.no_hang_up, 1);
    // The test never edits irq, so 3 has to come through the round trip untouched.
    EXPECT_EQ(c.irq, 3);
}

// Each refused row differs from the plain call in one field only, so the words that come back can
// be pinned on that field.
TEST(ModemSettingsDialog, WhatWouldReachTheModemAsACommandIsRefusedByItsField)
{
    struct Case {
        const char* what;
        const char* number;
        const char* init;
        const char* device;
        int line;
        int baud_index;
        // Otherwise a piece of the expected message, looked for anywhere within it, so the wording
        // around it may change.
        const char* fault;  // null: taken
    };
    const Case cases[] = {
        {"a plain call", "5550134", "ATZ", "/dev/ttyS0", DIAL_TONE, 3, nullptr},
        {"a second command after the number", "555;H0", "ATZ", "/dev/ttyS0", DIAL_TONE, 3, "The number"},
        {"a line end in the string", "5550134", "ATZ\rATD911", "/dev/ttyS0", DIAL_TONE, 3, "initialisation"},
        {"a string that is no command", "5550134", "hello", "/dev/ttyS0", DIAL_TONE, 3, "initialisation"},
        {"no port", "5550134", "ATZ", "", DIAL_TONE, 3, "serial port"},
        {"no speed", "5550134", "ATZ", "/dev/ttyS0", DIAL_TONE, 9, "speed"},
        // A cable speaks to no modem: number and string are not used.
        {"a cable", "", "", "/dev/ttyS0", DIAL_DIRECT_CABLE, 3, nullptr},
    };
    for (const Case& c : cases) {
        ModemSettingsPanelModel m;
        (void)std::snprintf(m.number, sizeof m.number, "%s", c.number);
        (void)std::snprintf(m.init, sizeof m.init, "%s", c.init);
        (void)std::snprintf(m.device, sizeof m.device, "%s", c.device);
        m.line = c.line;
        m.baud_index = c.baud_index;
        // A fresh record for each row: no row sees what an earlier one stored, and a refused row
        // can be held against the defaults.
        ModemConfig config = default_modem_config();
        const char* fault = nullptr;
        const bool taken = modem_settings_from_panel(m, &config, &fault);
        EXPECT_EQ(taken, c.fault == nullptr) << c.what;
        if (c.fault != nullptr) {
            // This must stop the test, since building a std::string from a null pointer on the
            // next line is undefined.
            ASSERT_NE(fault, nullptr) << c.what;
            EXPECT_NE(std::string(fault).find(c.fault), std::string::npos) << c.what << ": " << fault;
            EXPECT_EQ(config.baud, 9600) << c.what << ": the record stays as it was";
        }
    }
}

}  // namespace
