// Stat panel texts turned into markup: the element tree each line kind gives.
#include "tests/ui/ui_fixture.h"

#include "ui/screens/stat_markup.h"

namespace {

using jbx::ui::jbx_ui_render_stat_text;
using uitest::UiTest;

// tag.class1.class2{width}[text](children...)
std::string tree(Rml::Element* e) {
    std::string out = e->GetTagName();
    for (const char* c : {"lbl", "cat", "good", "pool", "bad", "info"})
        if (e->IsClassSet(c))
            out += std::string(".") + c;
    if (const Rml::Property* w = e->GetLocalProperty(Rml::PropertyId::Width))
        out += "{" + w->ToString() + "}";
    bool elements = false;
    for (Rml::Element* c = e->GetFirstChild(); c; c = c->GetNextSibling())
        elements |= !c->IsTextNode();
    if (!elements) {
        if (e->HasChildNodes())
            out += "[" + e->GetInnerRML() + "]";
        return out;
    }
    out += "(";
    for (Rml::Element* c = e->GetFirstChild(); c; c = c->GetNextSibling())
        out += tree(c) + (c->GetNextSibling() ? " " : "");
    return out + ")";
}

class StatMarkup : public UiTest {
  protected:
    std::string render(const char* text) {
        if (!panel)
            panel = push_document("<div id=\"panel\"></div>")->document()->GetElementById("panel");
        jbx_ui_render_stat_text(panel, text);
        return tree(panel);
    }
    Rml::Element* panel = nullptr;
};

TEST_F(StatMarkup, AHeadAndARowMakeOneTable) {
    EXPECT_EQ(render("C\ta\tb\nR\tg\t50\tx\ty"),
              "div(ptable(phead(pcell.lbl[a] pcell[b]) "
              "prow.good(pbar{50%} pcells(pcell.lbl[x] pcell[y]))))");
}

TEST_F(StatMarkup, EachLineKindHasItsPlace) {
    const struct {
        const char* text;
        const char* tree;
    } cases[] = {
        {"R\tg\t50", "div"},
        {"R\tr\t0\tx", "div(ptable(prow.bad(pcells(pcell.lbl[x]))))"},
        {"R\t.\t-5\tx", "div(ptable(prow(pcells(pcell.lbl[x]))))"},
        {"R\tp\tmany\tx", "div(ptable(prow.pool(pcells(pcell.lbl[x]))))"},
        {"G\tgroup\nM\tmore", "div(pgroup[group] pmore[more])"},
        {"C\th\nM\tmore\nN\tnote", "div(ptable(phead(pcell.lbl[h]) pmore[more]) pnote[note])"},
        {"T\ttitle\nR\tc\t100\tk\nQ\tignored\n\nR\tx\t1\tv\n",
         "div(ptitle[title] ptable(prow.cat(pbar{100%} pcells(pcell.lbl[k])) "
         "prow.info(pbar{1%} pcells(pcell.lbl[v]))))"},
        {"Tbare\nT", "div(ptitle[bare] ptitle)"},
        {"T\t<b>&\"", "div(ptitle[&lt;b&gt;&amp;&quot;])"},
        {"", "div"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(render(c.text), c.tree) << c.text;
    jbx_ui_render_stat_text(panel, nullptr);
    EXPECT_FALSE(panel->HasChildNodes());
    jbx_ui_render_stat_text(nullptr, "T\tx");
}

} // namespace
