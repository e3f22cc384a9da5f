// The pickers through the desktop portal's file chooser on the session bus: OpenFile,
// then the Response signal of the request it names.
#include "graphics/sdl3_adapter/sdl3_dialog_backends.h"

#include <dbus/dbus.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace jbx_sdl3_dialog {
namespace {

constexpr char kPortal[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kChooser[] = "org.freedesktop.portal.FileChooser";
constexpr char kRequest[] = "org.freedesktop.portal.Request";

struct Bus {
    DBusConnection* c = nullptr;
    ~Bus() {
        if (c) {
            dbus_connection_close(c);
            dbus_connection_unref(c);
        }
    }
};

struct Error {
    DBusError e;
    Error() { dbus_error_init(&e); }
    ~Error() { dbus_error_free(&e); }
    std::string text() const { return e.message ? e.message : "unknown D-Bus error"; }
};

struct Message {
    DBusMessage* m = nullptr;
    ~Message() {
        if (m)
            dbus_message_unref(m);
    }
};

void open_entry(DBusMessageIter* dict, DBusMessageIter* entry, DBusMessageIter* value,
                const char* key, const char* signature) {
    dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, entry);
    dbus_message_iter_append_basic(entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(entry, DBUS_TYPE_VARIANT, signature, value);
}

void close_entry(DBusMessageIter* dict, DBusMessageIter* entry, DBusMessageIter* value) {
    dbus_message_iter_close_container(entry, value);
    dbus_message_iter_close_container(dict, entry);
}

void add_bool(DBusMessageIter* dict, const char* key, bool flag) {
    DBusMessageIter entry, value;
    dbus_bool_t b = flag;
    open_entry(dict, &entry, &value, key, "b");
    dbus_message_iter_append_basic(&value, DBUS_TYPE_BOOLEAN, &b);
    close_entry(dict, &entry, &value);
}

void add_string(DBusMessageIter* dict, const char* key, const std::string& text) {
    DBusMessageIter entry, value;
    const char* s = text.c_str();
    open_entry(dict, &entry, &value, key, "s");
    dbus_message_iter_append_basic(&value, DBUS_TYPE_STRING, &s);
    close_entry(dict, &entry, &value);
}

// A folder as the portal takes it: bytes ending in a NUL.
void add_path(DBusMessageIter* dict, const char* key, const std::string& path) {
    DBusMessageIter entry, value, bytes;
    open_entry(dict, &entry, &value, key, "ay");
    dbus_message_iter_open_container(&value, DBUS_TYPE_ARRAY, "y", &bytes);
    const char* data = path.c_str();
    dbus_message_iter_append_fixed_array(&bytes, DBUS_TYPE_BYTE, &data, int(path.size() + 1));
    dbus_message_iter_close_container(&value, &bytes);
    close_entry(dict, &entry, &value);
}

// Filters as a(sa(us)): a name and its glob patterns (kind 0).
void add_filters(DBusMessageIter* dict, const Request& r) {
    DBusMessageIter entry, value, list;
    open_entry(dict, &entry, &value, "filters", "a(sa(us))");
    dbus_message_iter_open_container(&value, DBUS_TYPE_ARRAY, "(sa(us))", &list);
    for (const auto& [name, pattern] : r.filters) {
        DBusMessageIter filter, globs;
        dbus_message_iter_open_container(&list, DBUS_TYPE_STRUCT, nullptr, &filter);
        const char* n = name.c_str();
        dbus_message_iter_append_basic(&filter, DBUS_TYPE_STRING, &n);
        dbus_message_iter_open_container(&filter, DBUS_TYPE_ARRAY, "(us)", &globs);
        for (const std::string& glob : filter_globs(pattern)) {
            DBusMessageIter item;
            dbus_uint32_t kind = 0;
            const char* g = glob.c_str();
            dbus_message_iter_open_container(&globs, DBUS_TYPE_STRUCT, nullptr, &item);
            dbus_message_iter_append_basic(&item, DBUS_TYPE_UINT32, &kind);
            dbus_message_iter_append_basic(&item, DBUS_TYPE_STRING, &g);
            dbus_message_iter_close_container(&globs, &item);
        }
        dbus_message_iter_close_container(&filter, &globs);
        dbus_message_iter_close_container(&list, &filter);
    }
    dbus_message_iter_close_container(&value, &list);
    close_entry(dict, &entry, &value);
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "file:///a%20b" to "/a b"; false for anything but a local file.
bool uri_path(const std::string& uri, std::string* path) {
    constexpr char kScheme[] = "file://";
    if (uri.compare(0, sizeof kScheme - 1, kScheme) != 0)
        return false;
    size_t i = sizeof kScheme - 1;
    if (uri.compare(i, 9, "localhost") == 0)
        i += 9;
    if (i >= uri.size() || uri[i] != '/')
        return false;
    path->clear();
    for (; i < uri.size(); ++i) {
        int hi, lo;
        if (uri[i] == '%' && i + 2 < uri.size() && (hi = hex_digit(uri[i + 1])) >= 0 &&
            (lo = hex_digit(uri[i + 2])) >= 0) {
            path->push_back(char(hi << 4 | lo));
            i += 2;
        } else {
            path->push_back(uri[i]);
        }
    }
    *path = first_line(*path);
    return true;
}

// The Response signal's (u response, a{sv} results) as an answer.
Answer response_answer(DBusMessage* m) {
    Answer a;
    DBusMessageIter it;
    dbus_uint32_t response = 2;
    if (!dbus_message_iter_init(m, &it) || dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_UINT32) {
        a.error = "the file chooser portal gave a malformed response";
        return a;
    }
    dbus_message_iter_get_basic(&it, &response);
    if (response == 1) {
        a.kind = Answer::Cancelled;
        return a;
    }
    if (response != 0) {
        a.error = "the file chooser portal failed (response " + std::to_string(response) + ")";
        return a;
    }
    DBusMessageIter dict;
    if (dbus_message_iter_next(&it) && dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_ARRAY) {
        dbus_message_iter_recurse(&it, &dict);
        for (; dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY;
             dbus_message_iter_next(&dict)) {
            DBusMessageIter entry, value, uris;
            const char* key = nullptr;
            dbus_message_iter_recurse(&dict, &entry);
            if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING)
                continue;
            dbus_message_iter_get_basic(&entry, &key);
            if (strcmp(key, "uris") != 0 || !dbus_message_iter_next(&entry) ||
                dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT)
                continue;
            dbus_message_iter_recurse(&entry, &value);
            if (dbus_message_iter_get_arg_type(&value) != DBUS_TYPE_ARRAY)
                continue;
            dbus_message_iter_recurse(&value, &uris);
            for (; dbus_message_iter_get_arg_type(&uris) == DBUS_TYPE_STRING;
                 dbus_message_iter_next(&uris)) {
                const char* uri = nullptr;
                dbus_message_iter_get_basic(&uris, &uri);
                std::string path;
                if (!uri_path(uri, &path) || path.empty()) {
                    a.paths.clear();
                    a.error = std::string("the file chooser portal chose no local file: ") + uri;
                    return a;
                }
                a.paths.push_back(path);
            }
        }
    }
    if (a.paths.empty()) {
        a.error = "the file chooser portal chose nothing";
        return a;
    }
    a.kind = Answer::Chosen;
    return a;
}

std::string match_rule(const std::string& path) {
    std::string rule = "type='signal',interface='";
    rule.append(kRequest).append("',member='Response',path='").append(path).append("'");
    return rule;
}

} // namespace

bool portal_pick(const Request& request, Answer* answer) {
    const char* address = getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address)
        return false;
    Error error;
    Bus bus;
    bus.c = dbus_bus_get_private(DBUS_BUS_SESSION, &error.e);
    if (!bus.c)
        return false;
    dbus_connection_set_exit_on_disconnect(bus.c, false);
    // A running portal, or one the bus starts on demand.
    if (!dbus_bus_name_has_owner(bus.c, kPortal, nullptr) &&
        !dbus_bus_start_service_by_name(bus.c, kPortal, 0, nullptr, &error.e))
        return false;

    // The request's object path follows from our bus name and the token; listening on it
    // before the call catches a response that comes before the call's reply.
    static std::atomic<unsigned> counter{0};
    const std::string token = "jbx" + std::to_string(++counter);
    std::string sender = dbus_bus_get_unique_name(bus.c);
    if (!sender.empty() && sender[0] == ':')
        sender.erase(0, 1);
    for (char& c : sender)
        if (c == '.')
            c = '_';
    std::string handle = kPortalPath;
    handle.append("/request/").append(sender).append("/").append(token);
    dbus_bus_add_match(bus.c, match_rule(handle).c_str(), nullptr);

    Message call;
    call.m = dbus_message_new_method_call(kPortal, kPortalPath, kChooser, "OpenFile");
    if (!call.m) {
        answer->kind = Answer::Failed;
        answer->error = "out of memory for the file chooser portal's request";
        return true;
    }
    DBusMessageIter args, dict;
    dbus_message_iter_init_append(call.m, &args);
    const char* parent = request.parent.c_str();
    const char* title = request.folder ? "Select Folder" : "Open File";
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &parent);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &title);
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &dict);
    add_string(&dict, "handle_token", token);
    add_bool(&dict, "modal", true);
    add_bool(&dict, "multiple", request.allow_many);
    add_bool(&dict, "directory", request.folder);
    if (!request.filters.empty())
        add_filters(&dict, request);
    if (!request.default_location.empty())
        add_path(&dict, "current_folder", request.default_location);
    dbus_message_iter_close_container(&args, &dict);

    Message reply;
    reply.m = dbus_connection_send_with_reply_and_block(bus.c, call.m, DBUS_TIMEOUT_USE_DEFAULT,
                                                        &error.e);
    // A portal without a working file chooser refuses the call: no dialog was shown, so
    // the other picker may still be asked.
    if (!reply.m)
        return false;
    answer->kind = Answer::Failed;
    const char* path = nullptr;
    if (!dbus_message_get_args(reply.m, &error.e, DBUS_TYPE_OBJECT_PATH, &path,
                               DBUS_TYPE_INVALID)) {
        answer->error = "the file chooser portal gave no request: " + error.text();
        return true;
    }
    if (handle != path) {
        // An older portal names the request otherwise.
        handle = path;
        dbus_bus_add_match(bus.c, match_rule(handle).c_str(), nullptr);
    }
    for (;;) {
        Message m;
        m.m = dbus_connection_pop_message(bus.c);
        if (!m.m) {
            if (!dbus_connection_read_write(bus.c, -1)) {
                answer->error = "the session bus closed while the file chooser was open";
                return true;
            }
            continue;
        }
        if (dbus_message_is_signal(m.m, kRequest, "Response") && dbus_message_get_path(m.m) &&
            handle == dbus_message_get_path(m.m)) {
            *answer = response_answer(m.m);
            return true;
        }
    }
}

} // namespace jbx_sdl3_dialog
