// Buttons and option rows: labels and values as text, the modified marker, rows driven
// by their model every frame, and the pointer moving focus.
#include "tests/ui/ui_fixture.h"

namespace {

using namespace jbx::ui;
using uitest::UiTest;
using namespace Rml::Input;

// The text of an element's text children, entities decoded.
std::string text_of(Rml::Element* e) {
    std::string text;
    for (int i = 0; i < e->GetNumChildren(); ++i)
        if (auto* t = dynamic_cast<Rml::ElementText*>(e->GetChild(i)))
            text += t->GetText();
    return text;
}

class UiButtons : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        doc = push_styled("<div id='host' style='display:flex;flex-direction:column'></div>");
        host = doc->document()->GetElementById("host");
        root = std::make_unique<Component>(host);
        frame();
    }
    void TearDown() override {
        root.reset();
        UiTest::TearDown();
    }
    Document* doc = nullptr;
    Rml::Element* host = nullptr;
    std::unique_ptr<Component> root;
};

TEST_F(UiButtons, LabelsShowAsText) {
    Button& empty = root->add_child<Button>(Button::Props{""}, "button");
    EXPECT_EQ(empty.element()->GetInnerRML(), "");
    Button& b = root->add_child<Button>(Button::Props{"a<b&c"}, "button");
    EXPECT_EQ(b.element()->GetNumChildren(), 1) << "one text, no markup";
    EXPECT_EQ(text_of(b.element()), "a<b&c");
    SelectButton& row = root->add_child<SelectButton>(SelectButton::Props{"k<ey", "v&1", "", false, false});
    EXPECT_EQ(text_of(row.key_element()), "k<ey");
    EXPECT_EQ(text_of(row.value_element()), "v&1");
}

TEST_F(UiButtons, TheModifiedMarkerComesAndGoes) {
    SelectButton& row = root->add_child<SelectButton>(SelectButton::Props{"Volume", "4", "", false, false});
    row.set_modified(true);
    EXPECT_TRUE(row.value_element()->IsClassSet("modified"));
    EXPECT_EQ(text_of(row.value_element()), "\xE2\x80\xA2\xC2\xA0" "4");
    row.set_modified(false);
    EXPECT_FALSE(row.value_element()->IsClassSet("modified"));
    EXPECT_EQ(text_of(row.value_element()), "4");
}

TEST_F(UiButtons, ADisabledGetterDisablesTheRowAtTheNextFrame) {
    bool disabled = false;
    int pressed = 0;
    auto& row = root->add_child<ControlledSelectButton>(ControlledSelectButton::Props{
        "Row", [] { return std::string("v"); }, [&] { return disabled; }, nullptr, true});
    row.on_pressed([&] { ++pressed; });
    frame();
    ASSERT_TRUE(row.focus());
    key(KI_RETURN);
    EXPECT_EQ(pressed, 1);
    disabled = true;
    EXPECT_FALSE(row.element()->HasAttribute("disabled"));
    root->update();
    EXPECT_TRUE(row.element()->HasAttribute("disabled"));
    EXPECT_TRUE(row.element()->IsPseudoClassSet("disabled"));
    EXPECT_NE(focused(), row.element());
    frame();
    click(row.element());
    ASSERT_TRUE(row.element()->Focus(true));
    key(KI_RETURN);
    EXPECT_EQ(pressed, 1);
}

TEST_F(UiButtons, ABoolButtonFlipsOncePerPress) {
    bool value = false;
    int sets = 0;
    auto& row = root->add_child<BoolButton>(BoolButton::Props{
        "Vsync", "", [&] { return value; }, [&](bool v) {
            value = v;
            ++sets;
        }, nullptr, nullptr});
    root->update();
    EXPECT_EQ(text_of(row.value_element()), "Off");
    ASSERT_TRUE(row.focus());
    key(KI_LEFT);
    EXPECT_TRUE(value);
    key(KI_RIGHT);
    EXPECT_FALSE(value);
    key(KI_RETURN);
    EXPECT_TRUE(value);
    key(KI_UP);
    EXPECT_EQ(sets, 3);
    root->update();
    EXPECT_EQ(text_of(row.value_element()), "On");
}

TEST_F(UiButtons, AControlledButtonShowsItsGettersState) {
    bool on = true;
    auto& b = root->add_child<ControlledButton>(ControlledButton::Props{"Tab", [&] { return on; }},
                                                "tab");
    root->update();
    EXPECT_TRUE(b.element()->IsPseudoClassSet("selected"));
    on = false;
    root->update();
    EXPECT_FALSE(b.element()->IsPseudoClassSet("selected"));
}

TEST_F(UiButtons, HoveringMovesFocusExceptToADisabledButton) {
    Button& a = root->add_child<Button>(Button::Props{"A"}, "button");
    Button& b = root->add_child<Button>(Button::Props{"B"}, "button");
    int pressed = 0;
    a.on_pressed([&] { ++pressed; });
    frame();
    hover(a.element());
    EXPECT_EQ(focused(), a.element());
    b.set_disabled(true);
    hover(b.element());
    EXPECT_EQ(focused(), a.element());
    click(a.element());
    EXPECT_EQ(pressed, 1);
}

} // namespace
