// The file and folder pickers through a zenity stand-in first on PATH (no session bus),
// and through a stand-in file chooser portal on a private session bus.
#include "graphics/sdl3_adapter/sdl3_dialog.h"
#include "graphics/sdl3_adapter/sdl3_dialog_backends.h"

#include "tests/support/test_process.h"

#include <dbus/dbus.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <signal.h>
#include <sys/stat.h>
#include <thread>

namespace {

struct Picked {
    std::mutex lock;
    std::condition_variable done_cv;
    bool done = false;
    bool null_list = false;
    std::vector<std::string> paths;
    std::string error;
    std::thread::id thread;
};

void on_picked(void* userdata, const char* const* list, int) {
    auto* p = static_cast<Picked*>(userdata);
    std::lock_guard<std::mutex> hold(p->lock);
    p->null_list = list == nullptr;
    if (list)
        for (; *list; ++list)
            p->paths.emplace_back(*list);
    else
        p->error = SDL_GetError();
    p->thread = std::this_thread::get_id();
    p->done = true;
    p->done_cv.notify_all();
}

const SDL_DialogFileFilter kFilters[] = {{"GameCube disc image", "iso;gcm;rvz"},
                                         {"All files", "*"}};

// Shows a picker and waits for its answer.
void pick(Picked& p, bool folder, bool many = false) {
    if (folder)
        SDL_ShowOpenFolderDialog(on_picked, &p, nullptr, nullptr, many);
    else
        SDL_ShowOpenFileDialog(on_picked, &p, nullptr, kFilters, 2, nullptr, many);
    std::unique_lock<std::mutex> hold(p.lock);
    p.done_cv.wait(hold, [&] { return p.done; });
}

class Sdl3Dialog : public testing::Test {
  protected:
    void SetUp() override {
        dir = make_temp_dir("sdl3_dialog");
        const char* path = getenv("PATH");
        const char* bus = getenv("DBUS_SESSION_BUS_ADDRESS");
        saved_path = path ? path : "";
        had_bus = bus != nullptr;
        saved_bus = bus ? bus : "";
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        setenv("PATH", (dir + ":/usr/bin:/bin").c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", saved_path.c_str(), 1);
        if (had_bus)
            setenv("DBUS_SESSION_BUS_ADDRESS", saved_bus.c_str(), 1);
    }
    // The stand-in writes its arguments one a line to "args", then runs `body`.
    void zenity(const std::string& body) {
        write_file(dir + "/zenity", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                        dir + "/args'\n" + body + "\n");
        chmod((dir + "/zenity").c_str(), 0755);
    }
    std::string dir, saved_path, saved_bus;
    bool had_bus = false;
};

TEST_F(Sdl3Dialog, ZenityAnswersBecomeTheCallbacksList) {
    const struct {
        const char* body;
        bool null_list;
        std::vector<std::string> paths;
        const char* error;
    } cases[] = {
        {"printf '/d/disc.iso\\n'", false, {"/d/disc.iso"}, ""},
        {"printf '/d/one\\n/d/two\\n'", false, {"/d/one"}, ""},
        {"printf '/d/cut\\000rest'", false, {"/d/cut"}, ""},
        {"exit 1", false, {}, ""},
        {"echo 'cannot open display' >&2; exit 2", true, {}, "zenity failed (exit status 2): cannot open display"},
        {"printf 'odd\\n'; exit 1", true, {}, "zenity failed (exit status 1): odd"},
        {"exit 0", true, {}, "zenity gave no path"},
        {"kill -9 $$", true, {}, "zenity was ended by signal 9"},
    };
    for (const auto& c : cases) {
        zenity(c.body);
        Picked p;
        pick(p, false);
        EXPECT_EQ(p.null_list, c.null_list) << c.body;
        EXPECT_EQ(p.paths, c.paths) << c.body;
        EXPECT_EQ(p.error, c.error) << c.body;
        EXPECT_NE(p.thread, std::this_thread::get_id()) << "the answer comes on the picker's thread";
    }
}

TEST_F(Sdl3Dialog, ZenityIsAskedForTheKindOfPickAndItsFilters) {
    zenity("printf '/d/x\\n'");
    Picked file;
    pick(file, false);
    EXPECT_EQ(read_file(dir + "/args"), "--file-selection\n"
                                        "--file-filter=GameCube disc image | *.iso *.gcm *.rvz\n"
                                        "--file-filter=All files | *\n");
    Picked folder;
    pick(folder, true);
    EXPECT_EQ(read_file(dir + "/args"), "--file-selection\n--directory\n");
    EXPECT_EQ(folder.paths, std::vector<std::string>{"/d/x"});
    zenity("printf '/d/a\\n/d/b\\n'");
    Picked many;
    pick(many, true, true);
    EXPECT_EQ(many.paths, (std::vector<std::string>{"/d/a", "/d/b"}));
}

// Both pickers take their globs from one reading of the SDL pattern; PATH keeps its empty entries.
TEST(Sdl3DialogLists, PatternsBecomeGlobsAndListsKeepTheirEmptyPieces) {
    using jbx_sdl3_dialog::filter_globs;
    using jbx_sdl3_dialog::split_list;
    using V = std::vector<std::string>;
    EXPECT_EQ(filter_globs("iso;gcm"), (V{"*.iso", "*.gcm"}));
    EXPECT_EQ(filter_globs("*"), V{"*"});
    EXPECT_EQ(filter_globs(";;iso;"), V{"*.iso"});
    EXPECT_EQ(filter_globs(""), V{});
    EXPECT_EQ(split_list("/a::/b", ':'), (V{"/a", "", "/b"}));
    EXPECT_EQ(split_list("", ':'), V{""});
    EXPECT_EQ(split_list("/a:", ':'), (V{"/a", ""}));
}

TEST_F(Sdl3Dialog, WithNeitherPickerTheCallbackGetsTheReason) {
    Picked p;
    pick(p, true);
    EXPECT_TRUE(p.null_list);
    EXPECT_EQ(p.error, "no file dialog available (install zenity or a desktop portal)");
}

// A file chooser portal on a private session bus: it answers OpenFile with the request
// it names and then that request's Response, choosing the URI it was given (none: a
// cancel; "refuse": an error reply, as a portal without a chooser gives). The bus's
// address is read once a process, so one bus serves every case.
class PortalStandIn {
  public:
    PortalStandIn() {
        FILE* daemon = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
        char line[512] = {};
        if (daemon && fgets(line, sizeof line, daemon)) {
            address_ = line;
            address_.erase(address_.find_last_not_of("\n") + 1);
            if (fgets(line, sizeof line, daemon))
                pid_ = atoi(line);
        }
        if (daemon)
            pclose(daemon);
        DBusError e;
        dbus_error_init(&e);
        if (!address_.empty())
            bus_ = dbus_connection_open_private(address_.c_str(), &e);
        if (bus_ && dbus_bus_register(bus_, &e))
            dbus_bus_request_name(bus_, "org.freedesktop.portal.Desktop", 0, &e);
        dbus_error_free(&e);
        if (bus_)
            thread_ = std::thread([this] { serve(); });
    }
    ~PortalStandIn() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (bus_) {
            dbus_connection_close(bus_);
            dbus_connection_unref(bus_);
        }
        if (pid_ > 0)
            kill(pid_, SIGTERM);
    }
    bool ready() const { return bus_ != nullptr; }
    const std::string& address() const { return address_; }
    void choose(const std::string& uri) {
        std::lock_guard<std::mutex> hold(lock_);
        uri_ = uri;
        title_.clear();
        options_.clear();
    }
    std::string title() {
        std::lock_guard<std::mutex> hold(lock_);
        return title_;
    }
    std::string options() {
        std::lock_guard<std::mutex> hold(lock_);
        return options_;
    }

  private:
    void serve() {
        while (!stop_ && dbus_connection_read_write(bus_, 50)) {
            DBusMessage* m;
            while ((m = dbus_connection_pop_message(bus_))) {
                if (dbus_message_is_method_call(m, "org.freedesktop.portal.FileChooser", "OpenFile"))
                    answer(m);
                dbus_message_unref(m);
            }
        }
    }
    void answer(DBusMessage* call) {
        std::lock_guard<std::mutex> hold(lock_);
        if (uri_ == "refuse") {
            DBusMessage* refusal = dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_INTERFACE, "no chooser");
            dbus_connection_send(bus_, refusal, nullptr);
            dbus_message_unref(refusal);
            dbus_connection_flush(bus_);
            return;
        }
        DBusMessageIter it, dict;
        const char* parent = nullptr;
        const char* t = nullptr;
        const char* token = "none";
        dbus_message_iter_init(call, &it);
        dbus_message_iter_get_basic(&it, &parent);
        dbus_message_iter_next(&it);
        dbus_message_iter_get_basic(&it, &t);
        title_ = t;
        dbus_message_iter_next(&it);
        for (dbus_message_iter_recurse(&it, &dict);
             dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY;
             dbus_message_iter_next(&dict)) {
            DBusMessageIter entry, value;
            const char* key = nullptr;
            dbus_message_iter_recurse(&dict, &entry);
            dbus_message_iter_get_basic(&entry, &key);
            dbus_message_iter_next(&entry);
            dbus_message_iter_recurse(&entry, &value);
            char* signature = dbus_message_iter_get_signature(&value);
            options_ += std::string(key) + ":" + signature;
            dbus_free(signature);
            if (dbus_message_iter_get_arg_type(&value) == DBUS_TYPE_BOOLEAN) {
                dbus_bool_t b = false;
                dbus_message_iter_get_basic(&value, &b);
                options_ += b ? "=1" : "=0";
            }
            if (std::string(key) == "handle_token")
                dbus_message_iter_get_basic(&value, &token);
            options_ += " ";
        }
        std::string sender = dbus_message_get_sender(call) + 1;
        for (char& c : sender)
            c = c == '.' ? '_' : c;
        const std::string path = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
        const char* p = path.c_str();
        DBusMessage* reply = dbus_message_new_method_return(call);
        dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &p, DBUS_TYPE_INVALID);
        dbus_connection_send(bus_, reply, nullptr);
        dbus_message_unref(reply);

        DBusMessage* signal = dbus_message_new_signal(p, "org.freedesktop.portal.Request", "Response");
        DBusMessageIter args, results, entry, value, uris;
        dbus_uint32_t code = uri_.empty() ? 1 : 0;
        const char* key = "uris";
        const char* u = uri_.c_str();
        dbus_message_iter_init_append(signal, &args);
        dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &code);
        dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &results);
        dbus_message_iter_open_container(&results, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
        dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "as", &value);
        dbus_message_iter_open_container(&value, DBUS_TYPE_ARRAY, "s", &uris);
        if (!uri_.empty())
            dbus_message_iter_append_basic(&uris, DBUS_TYPE_STRING, &u);
        dbus_message_iter_close_container(&value, &uris);
        dbus_message_iter_close_container(&entry, &value);
        dbus_message_iter_close_container(&results, &entry);
        dbus_message_iter_close_container(&args, &results);
        dbus_connection_send(bus_, signal, nullptr);
        dbus_message_unref(signal);
        dbus_connection_flush(bus_);
    }

    std::mutex lock_;
    std::string uri_, address_, title_, options_;
    int pid_ = 0;
    DBusConnection* bus_ = nullptr;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST_F(Sdl3Dialog, APortalOnTheSessionBusIsAskedBeforeZenity) {
    zenity("printf '/from/zenity\\n'");
    const struct {
        const char* uri;
        bool folder, null_list;
        std::vector<std::string> paths;
        const char* options;
    } cases[] = {
        {"file:///d/Gala%20Crossing.iso", false, false, {"/d/Gala Crossing.iso"},
         "handle_token:s modal:b=1 multiple:b=0 directory:b=0 filters:a(sa(us)) "},
        {"file:///d/TQ4K58", true, false, {"/d/TQ4K58"},
         "handle_token:s modal:b=1 multiple:b=0 directory:b=1 "},
        {"", true, false, {}, nullptr},
        {"https://example.org/disc.iso", false, true, {}, nullptr},
        {"file:///d/line%0Abreak", false, false, {"/d/line"}, nullptr},
        {"refuse", false, false, {"/from/zenity"}, nullptr},
    };
    PortalStandIn portal;
    ASSERT_TRUE(portal.ready());
    setenv("DBUS_SESSION_BUS_ADDRESS", portal.address().c_str(), 1);
    for (const auto& c : cases) {
        portal.choose(c.uri);
        Picked p;
        pick(p, c.folder);
        EXPECT_EQ(p.null_list, c.null_list) << c.uri;
        EXPECT_EQ(p.paths, c.paths) << c.uri;
        if (c.options) {
            EXPECT_EQ(portal.options(), c.options) << c.uri;
        }
        if (std::string(c.uri) != "refuse") {
            EXPECT_EQ(portal.title(), c.folder ? "Select Folder" : "Open File");
        }
    }
}

} // namespace
