#include "tests/rml/rml_fixture.h"

namespace rmltest {
namespace {

using RmlFocus = RmlTest;

TEST_F(RmlFocus, WhoTakesFocus) {
    struct Case {
        const char* id;
        bool takes;
    };
    const Case cases[] = {{"plain", false}, {"tab", true}, {"button", true}, {"field", true},
                          {"disabled", false}, {"text", false}, {"none", false}};
    Rml::ElementDocument* doc = Load(
        "<div id='plain'>p</div><div id='tab' tabindex='0'/><button id='button'/><input id='field'/>"
        "<input id='disabled' disabled=''/><span id='text'>t</span><button id='none' style='focus: none'/>");
    for (const Case& c : cases) {
        context->GetRootElement()->Focus();
        EXPECT_EQ(doc->GetElementById(c.id)->Focus(), c.takes) << c.id;
        EXPECT_EQ(context->GetFocusElement() == doc->GetElementById(c.id), c.takes) << c.id;
    }
}

TEST_F(RmlFocus, AHiddenDocumentsElementTakesFocus) {
    Rml::ElementDocument* doc = Load("<button id='b'/>");
    doc->Hide();
    EXPECT_TRUE(doc->GetElementById("b")->Focus());
    EXPECT_EQ(context->GetFocusElement(), doc->GetElementById("b"));
}

TEST_F(RmlFocus, FocusMarksTheChainAndRemovalFocusesTheRoot) {
    Rml::ElementDocument* doc = Load("<row id='row'><input id='f'/></row><button id='other'/>");
    Rml::Element* row = doc->GetElementById("row");
    ASSERT_TRUE(doc->GetElementById("f")->Focus());
    EXPECT_TRUE(row->IsPseudoClassSet("focus"));
    EXPECT_TRUE(doc->IsPseudoClassSet("focus"));
    EXPECT_EQ(doc->GetFocusLeafNode(), doc->GetElementById("f"));
    row->RemoveChild(doc->GetElementById("f"));
    EXPECT_EQ(context->GetFocusElement(), context->GetRootElement());
    EXPECT_FALSE(row->IsPseudoClassSet("focus"));
    EXPECT_EQ(doc->GetFocusLeafNode(), doc);
}

TEST_F(RmlFocus, ShowFlagsAndKeysFollowFocus) {
    Rml::ElementDocument* a = Load("<button id='a1'/><button id='a2' autofocus=''/>");
    Rml::ElementDocument* b = Load("<button id='b1'/>");
    a->GetElementById("a1")->Focus();
    b->GetElementById("b1")->Focus();
    a->Show(Rml::ModalFlag::None, Rml::FocusFlag::Keep);
    EXPECT_EQ(context->GetFocusElement(), a->GetElementById("a1"));
    b->Show(Rml::ModalFlag::None, Rml::FocusFlag::None);
    EXPECT_EQ(context->GetFocusElement(), a->GetElementById("a1"));
    a->Show();
    EXPECT_EQ(context->GetFocusElement(), a->GetElementById("a2"));
    b->Show(Rml::ModalFlag::None, Rml::FocusFlag::Document);
    EXPECT_EQ(context->GetFocusElement(), b);
    EXPECT_EQ(context->GetDocument(context->GetNumDocuments() - 1), b);

    std::vector<std::string> log;
    Recorder heard(log);
    a->GetElementById("a1")->AddEventListener("keydown", &heard);
    a->GetElementById("a1")->Focus();
    context->ProcessKeyDown(Rml::Input::KI_RETURN, 0);
    a->GetElementById("a1")->Blur();
    EXPECT_EQ(context->GetFocusElement(), a);
    context->ProcessKeyDown(Rml::Input::KI_RETURN, 0);
    EXPECT_EQ(log, std::vector<std::string>{"a1:t"});
    a->GetElementById("a1")->RemoveEventListener("keydown", &heard);
}

} // namespace
} // namespace rmltest
