// Rows typed in place, in a list pane of a two-tab window: the field's life, what a
// typed number must look like, stepping within the range, and keys kept in the field.
#include "tests/ui/ui_fixture.h"

#include <climits>

namespace {

using namespace jbx::ui;
using uitest::UiTest;
using namespace Rml::Input;

class UiEditableButtons : public UiTest {
  protected:
    // The window's first tab: a list pane of the number row and a plain button below.
    void open(int32_t start, int32_t min, int32_t max, int32_t step) {
        value = start;
        window = jbx_ui_push(std::make_unique<Window>(), true);
        window->add_tab("Numbers", [this, min, max, step](Rml::Element* content) {
            Pane& pane = window->add_pane(content, Pane::Type::List);
            row = &pane.add_child<NumberButton>(NumberButton::Props{
                "Value", [this] { return value; },
                [this](int32_t v) {
                    value = v;
                    ++sets;
                },
                nullptr, nullptr, min, max, step, "x", "%"});
            other = &pane.add_child<Button>(Button::Props{"Other"}, "button");
        });
        window->add_tab("Second", nullptr);
        frame();
        ASSERT_TRUE(row->focus());
    }
    Rml::ElementFormControlInput* field() const { return row->input(); }
    // Opens the field and gives it focus (two frames later).
    void edit() {
        key(KI_RETURN);
        ASSERT_NE(field(), nullptr);
        frame(2);
        ASSERT_EQ(focused(), field());
    }

    Window* window = nullptr;
    NumberButton* row = nullptr;
    Button* other = nullptr;
    int32_t value = 0;
    int sets = 0;
};

TEST_F(UiEditableButtons, ReturnOpensTheFieldWithTheBareNumberAllSelected) {
    open(42, 0, 100, 1);
    EXPECT_EQ(row->value_element()->GetInnerRML(), "x42%");
    key(KI_RETURN);
    ASSERT_NE(field(), nullptr);
    EXPECT_EQ(field()->GetValue(), "42");
    EXPECT_EQ(row->value_element()->GetProperty<int>("visibility"),
              static_cast<int>(Rml::Style::Visibility::Hidden));
    EXPECT_TRUE(row->is_selected());
    frame();
    EXPECT_NE(focused(), field());
    frame();
    ASSERT_EQ(focused(), field());
    int start = -1, end = -1;
    field()->GetSelection(&start, &end, nullptr);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 2);
}

TEST_F(UiEditableButtons, TypedNumbersAreClampedAndOthersIgnored) {
    open(42, 0, 200, 1);
    edit();
    context()->ProcessTextInput("250");
    key(KI_RETURN);
    frame();
    EXPECT_EQ(value, 200);
    EXPECT_EQ(field(), nullptr);
    EXPECT_EQ(focused(), row->element());
    EXPECT_FALSE(row->is_selected());
    for (const char* text : {"12a", "+5", " 5", ""}) {
        edit();
        context()->ProcessTextInput(text);
        if (!*text)
            key(KI_BACK);
        key(KI_RETURN);
        frame();
        EXPECT_EQ(value, 200) << '"' << text << '"';
    }
    EXPECT_EQ(sets, 1);
}

TEST_F(UiEditableButtons, EscapeDropsTheTextAndAClickElsewhereCommits) {
    open(42, 0, 100, 1);
    edit();
    context()->ProcessTextInput("7");
    key(KI_ESCAPE);
    frame();
    EXPECT_EQ(value, 42);
    EXPECT_EQ(focused(), row->element());
    EXPECT_TRUE(window->is_visible()) << "Escape stays in the row";
    edit();
    context()->ProcessTextInput("77");
    click(other->element());
    frame();
    EXPECT_EQ(value, 77);
    EXPECT_EQ(field(), nullptr);
    EXPECT_EQ(focused(), other->element());
}

TEST_F(UiEditableButtons, LeftAndRightStepWithinTheRange) {
    struct Case {
        int32_t start, min, max, step;
        KeyIdentifier key;
        int32_t want;
        int sets;
    } cases[] = {
        {0, 0, 100, 1, KI_LEFT, 0, 0},
        {100, 0, 100, 1, KI_RIGHT, 100, 0},
        {3, 0, 100, 5, KI_LEFT, 0, 1},
        {3, 0, 100, 5, KI_RIGHT, 8, 1},
        {INT32_MAX - 1, 0, INT32_MAX, 5, KI_RIGHT, INT32_MAX, 1},
        {INT32_MIN + 1, INT32_MIN, 0, 5, KI_LEFT, INT32_MIN, 1},
    };
    open(0, 0, 0, 1);
    for (const Case& c : cases) {
        NumberButton::Props props{"n", [&] { return value; }, [&](int32_t v) {
                                      value = v;
                                      ++sets;
                                  },
                                  nullptr, nullptr, c.min, c.max, c.step, "", ""};
        NumberButton n(window->content(), props);
        value = c.start;
        sets = 0;
        n.handle_command(c.key == KI_LEFT ? NavCommand::Left : NavCommand::Right);
        EXPECT_EQ(value, c.want) << c.start << " step " << c.step;
        EXPECT_EQ(sets, c.sets) << c.start << " step " << c.step;
    }
}

TEST_F(UiEditableButtons, CaretKeysStayInTheOpenField) {
    open(42, 0, 100, 1);
    edit();
    const int caret = field()->GetCaret();
    key(KI_LEFT);
    EXPECT_EQ(field()->GetCaret(), 0) << "from " << caret;
    key(KI_RIGHT);
    key(KI_NEXT);
    key(KI_PRIOR);
    EXPECT_EQ(focused(), field());
    EXPECT_EQ(window->tab_bar().selected_index(), 0);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(sets, 0);
}

} // namespace
