#include "tests/support/test_process.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

const std::string kProbe = std::string(JBX_BINARY_DIR) + "/bin/jbx_rmlprobe";

std::string Write(const std::string& name, const std::string& text) {
    std::string path = std::string(JBX_BINARY_DIR) + "/testwork/rmlprobe_" + name;
    std::ofstream(path) << text;
    return path;
}

const char* const kDocument =
    "<rml><head><link type='text/rcss' href='rmlprobe_probe.rcss'/></head><body id='doc'>"
    "<window id='w' open=''><row id='row'><input id='f' maxlength='3'/></row><div id='plain'>p</div></window>"
    "</body></rml>";
const char* const kSheet = "window { opacity: 0; transition: opacity 0.2s linear; } window[open] { opacity: 1; }"
                           "row { padding-left: 2dp; color: #102030; }";

TEST(RmlProbe, ScriptsPrintTheirTranscripts) {
    struct Case {
        const char* script;
        const char* transcript;
    };
    const Case cases[] = {
        {"?focus\nfocus:plain\n?focus\nfocus:f\n?focus\n",
         "focus root\nfocus root\n"
         "event focus capture doc f\nevent focus capture w f\nevent focus capture row f\n"
         "event focus target f f\nevent focus target f f\nfocus f\n"},
        {"focus:f\nstopimm:keydown,row\nkey:Home\n",
         "event focus capture doc f\nevent focus capture w f\nevent focus capture row f\n"
         "event focus target f f\nevent focus target f f\n"
         "event keydown capture doc f\nevent keydown capture w f\nevent keydown capture row f\nprocess keydown 0\n"
         "event keyup capture doc f\nevent keyup capture w f\nevent keyup capture row f\n"
         "event keyup target f f\nevent keyup target f f\nevent keyup bubble row f\nevent keyup bubble w f\n"
         "event keyup bubble doc f\nprocess keyup 1\n"},
        {"rmattr:w,open\nwait:0.1\n?prop:w,opacity\nwait:0.1\n?prop:w,opacity\n",
         "prop w opacity 0.5\n"
         "event transitionend capture doc w\nevent transitionend target w w\nevent transitionend target w w\n"
         "event transitionend bubble doc w\nprop w opacity 0\n"},
        {"?prop:row,padding-left\n?prop:f,color\n?visible:f\nhide\n?visible:f\n?attr:f,maxlength\n?attr:f,x\n",
         "prop row padding-left 2dp\nprop f color rgba(16,32,48,255)\nvisible f 1\nvisible f 0\n"
         "attr f maxlength 3\nattr f x (none)\n"},
        {"setclass:row,on,1\n?class:row\ninner:plain,<b>&amp;</b>\n?inner:plain\nsetvalue:f,abcd\n?value:f\n",
         "class row on\ninner plain <b>&amp;</b>\nvalue f abc\n"},
        {"move:5,5\n?hover\nleave\n?hover\n",
         "event mouseover target doc doc\nevent mouseover target doc doc\nprocess mousemove 0\nhover doc\n"
         "event mouseout target doc doc\nevent mouseout target doc doc\nprocess leave 1\nhover none\n"},
        {"dispatch:f,submit\ndispatch:f,submit,bubbles\n",
         "event submit capture doc f\nevent submit capture w f\nevent submit capture row f\n"
         "event submit target f f\nevent submit target f f\n"
         "event submit capture doc f\nevent submit capture w f\nevent submit capture row f\n"
         "event submit target f f\nevent submit target f f\n"
         "event submit bubble row f\nevent submit bubble w f\nevent submit bubble doc f\n"},
    };
    Write("probe.rcss", kSheet);
    std::string doc = Write("probe.rml", kDocument);
    for (const Case& c : cases) {
        std::string script = Write("probe.txt", c.script);
        process_result r = run_process(kProbe, {"--script", script, doc});
        EXPECT_EQ(r.exit_code, 0) << c.script << r.err;
        EXPECT_EQ(r.out, c.transcript) << c.script;
    }
}

TEST(RmlProbe, BoxesScrollingAndHits) {
    Write("layout.rcss", "#bar{display:flex;width:300px;height:20px;overflow-x:auto}"
                         " #bar div{width:60px;flex-shrink:0} img{display:block}");
    std::string doc = Write("layout.rml",
        "<rml><head><link type='text/rcss' href='rmlprobe_layout.rcss'/></head><body id='doc'>"
        "<div id='bar'><div/><div/><div/><div/><div/><div/><div/><div/><div/><div id='t'/></div>"
        "<img id='i' src='jbxtex://pic'/></body></rml>");
    std::string script = Write("layout.txt", "?box:t\nsetscroll:bar,1000,9\n?scroll:bar\n?box:t\n?hit:290,5\n"
                                             "?hit:400,5\n?box:i\n");
    process_result r = run_process(kProbe, {"--provider", "pic,30,20,255,0,0,255", "--script", script, doc});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "box t 540.00 0.00 60.00 20.00\nevent scroll capture doc bar\nevent scroll target bar bar\n"
                     "event scroll target bar bar\nevent scroll bubble doc bar\nscroll bar 300.00 0.00 600.00 20.00 300.00 20.00\n"
                     "box t 240.00 0.00 60.00 20.00\nhit t\nhit doc\nbox i 0.00 20.00 30.00 20.00\n");
    EXPECT_EQ(run_process(kProbe, {"--provider", "pic,0,1,0,0,0,0", doc}).exit_code, 2);
}

TEST(RmlProbe, ExitCodes) {
    EXPECT_EQ(run_process(kProbe, {}).exit_code, 2);
    EXPECT_EQ(run_process(kProbe, {"--size", "x", "a.rml"}).exit_code, 2);
    EXPECT_EQ(run_process(kProbe, {Write("empty.rml", "<rml><head/></rml>")}).exit_code, 1);
    EXPECT_EQ(run_process(kProbe, {"/nonexistent/doc.rml"}).exit_code, 1);
}

} // namespace
