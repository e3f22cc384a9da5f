// How on/off levers read their text: an off text never turns a switch on.
#include "runtime/host/env.h"
#include "runtime/host/switch_text.h"

#include <cstdlib>
#include <gtest/gtest.h>

TEST(EnvSwitch, OffTextsAreOffAndEveryOtherTextIsOn) {
    const struct {
        const char* text; // null: unset
        bool on;
    } cases[] = {
        {nullptr, false}, {"", false},   {"0", false},    {"00", false},  {"false", false},
        {"FALSE", false}, {"no", false}, {"No", false},   {"off", false}, {"OFF", false},
        {"1", true},      {"yes", true}, {"true", true},  {"on", true},   {"2", true},
        {"falsey", true}, {"nope", true}, {" 0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(unset)");
        if (c.text)
            setenv("JBX_TEST_SWITCH", c.text, 1);
        else
            unsetenv("JBX_TEST_SWITCH");
        EXPECT_EQ(jbx_env_switch("JBX_TEST_SWITCH"), c.on);
        EXPECT_EQ(jbx_switch_text_on(c.text), c.on);
        // Only a set, non-empty text can be an explicit off.
        EXPECT_EQ(jbx_switch_text_off(c.text), !c.on && c.text && *c.text);
    }
    unsetenv("JBX_TEST_SWITCH");
    EXPECT_TRUE(jbx_switch_word_off("Off"));
    EXPECT_FALSE(jbx_switch_word_off("0"));
}
