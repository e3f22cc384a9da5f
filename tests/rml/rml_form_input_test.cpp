#include "tests/rml/rml_fixture.h"

namespace rmltest {
namespace {

class RmlFormInput : public RmlTest {
protected:
    Rml::ElementFormControlInput* Field(const std::string& attributes = "") {
        Rml::ElementDocument* doc = Load("<row><input id='f' " + attributes + "/></row>");
        auto* f = Rml::rmlui_dynamic_cast<Rml::ElementFormControlInput*>(doc->GetElementById("f"));
        EXPECT_TRUE(f->Focus(true));
        return f;
    }
    void Key(Rml::Input::KeyIdentifier key, int modifiers = 0) {
        context->ProcessKeyDown(key, modifiers);
        context->ProcessKeyUp(key, modifiers);
    }
};

TEST_F(RmlFormInput, TypedTextKeepsToMaxlengthAndDropsNewlines) {
    struct Case {
        const char* attributes;
        const char* typed;
        const char* value;
    };
    const Case cases[] = {
        {"maxlength='3'", "abcd", "abc"},
        {"", "a\nb", "ab"},
        {"maxlength='2'", "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2", "\xE2\x80\xA2\xE2\x80\xA2"},
        {"type='number' value='1'", "2", "12"},
    };
    for (const Case& c : cases) {
        Rml::ElementFormControlInput* f = Field(c.attributes);
        Key(Rml::Input::KI_END);
        context->ProcessTextInput(std::string(c.typed));
        EXPECT_EQ(f->GetValue(), c.value) << c.typed;
        f->GetOwnerDocument()->Close();
    }
}

TEST_F(RmlFormInput, AKeydownStoppedImmediatelyAtTheFieldEditsNothing) {
    Rml::ElementFormControlInput* f = Field("value='abc'");
    std::vector<std::string> log;
    Recorder stopper(log);
    stopper.on_event = [](Rml::Event& e) { e.StopImmediatePropagation(); };
    f->AddEventListener("keydown", &stopper);
    Key(Rml::Input::KI_END);
    Key(Rml::Input::KI_BACK);
    EXPECT_EQ(f->GetValue(), "abc");
    f->RemoveEventListener("keydown", &stopper);
    Key(Rml::Input::KI_END);
    Key(Rml::Input::KI_BACK);
    EXPECT_EQ(f->GetValue(), "ab");
}

TEST_F(RmlFormInput, CaretKeysSelectionAndClipboard) {
    using namespace Rml::Input;
    struct Step {
        KeyIdentifier key;
        int modifiers;
        const char* text; // typed after the key, when set
        const char* value;
    };
    const Step steps[] = {
        {KI_HOME, 0, nullptr, "hello"},
        {KI_DELETE, 0, nullptr, "ello"},
        {KI_END, 0, "!", "ello!"},
        {KI_LEFT, 0, nullptr, "ello!"},
        {KI_BACK, 0, nullptr, "ell!"},
        {KI_LEFT, KM_SHIFT, nullptr, "ell!"},
        {KI_LEFT, KM_SHIFT, "X", "eX!"},
        {KI_A, KM_CTRL, nullptr, "eX!"},
        {KI_C, KM_CTRL, nullptr, "eX!"},
        {KI_END, 0, nullptr, "eX!"},
        {KI_V, KM_CTRL, nullptr, "eX!eX!"},
        {KI_HOME, KM_SHIFT, nullptr, "eX!eX!"},
        {KI_X, KM_CTRL, nullptr, ""},
        {KI_V, KM_CTRL, nullptr, "eX!eX!"},
        {KI_RIGHT, KM_SHIFT, nullptr, "eX!eX!"},
    };
    Rml::ElementFormControlInput* f = Field("value='hello'");
    for (const Step& s : steps) {
        Key(s.key, s.modifiers);
        if (s.text)
            context->ProcessTextInput(std::string(s.text));
        EXPECT_EQ(f->GetValue(), s.value) << int(s.key);
    }
    std::string clip;
    system.GetClipboardText(clip);
    EXPECT_EQ(clip, "eX!eX!");
}

TEST_F(RmlFormInput, SelectionNeedsFocusAndTheKeyboardFollowsIt) {
    Rml::ElementDocument* doc = Load("<input id='f' value='abcdef'/><button id='b'/>");
    auto* f = Rml::rmlui_dynamic_cast<Rml::ElementFormControlInput*>(doc->GetElementById("f"));
    int start = -1, end = -1;
    f->SetSelectionRange(1, 3);
    f->GetSelection(&start, &end, nullptr);
    EXPECT_EQ(end - start, 0);
    EXPECT_EQ(system.keyboard_activations, 0);
    ASSERT_TRUE(f->Focus(true));
    EXPECT_GE(system.keyboard_activations, 1);
    f->SetSelectionRange(1, 3);
    std::string selected;
    f->GetSelection(&start, &end, &selected);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 3);
    EXPECT_EQ(selected, "bc");
    context->ProcessTextInput(std::string("Z"));
    EXPECT_EQ(f->GetValue(), "aZdef");
    doc->GetElementById("b")->Focus();
    EXPECT_EQ(system.keyboard_deactivations, 1);
    f->SetAttribute("disabled", std::string());
    EXPECT_FALSE(f->Focus());
    EXPECT_TRUE(f->IsPseudoClassSet("disabled"));
}

} // namespace
} // namespace rmltest
