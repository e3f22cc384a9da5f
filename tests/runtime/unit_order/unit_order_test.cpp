// The runtime's units, lowest first, call only the units below them: no object of a unit
// refers to a symbol that an object of a higher unit defines.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
struct Unit {
    std::string name;
    std::vector<std::string> objects;
};

// "unit=object:object|unit=..." in the order the units were added.
std::vector<Unit> units() {
    std::vector<Unit> out;
    std::istringstream list(JBX_RUNTIME_UNIT_OBJECTS);
    std::string entry;
    while (std::getline(list, entry, '|')) {
        const size_t eq = entry.find('=');
        if (eq == std::string::npos)
            continue;
        Unit u{entry.substr(0, eq), {}};
        std::istringstream objects(entry.substr(eq + 1));
        std::string object;
        while (std::getline(objects, object, ':'))
            if (!object.empty())
                u.objects.push_back(object);
        out.push_back(u);
    }
    return out;
}

struct Symbols {
    std::set<std::string> defined; // strong global definitions: weak and inline ones repeat
    std::vector<std::pair<std::string, std::string>> undefined; // object, symbol
};

bool scan(const std::string& object, Symbols* out) {
    const std::string cmd = "nm --format=posix '" + object + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return false;
    const std::string base = object.substr(object.rfind('/') + 1);
    char line[4096];
    while (fgets(line, sizeof line, p)) {
        std::istringstream in(line);
        std::string name, kind;
        if (!(in >> name >> kind))
            continue;
        if (kind == "U")
            out->undefined.emplace_back(base, name);
        else if (kind == "T" || kind == "D" || kind == "B" || kind == "R")
            out->defined.insert(name);
    }
    return pclose(p) == 0;
}

TEST(RuntimeUnits, CallOnlyTheUnitsBelowThem) {
    const std::vector<Unit> list = units();
    ASSERT_GE(list.size(), 7u) << JBX_RUNTIME_UNIT_OBJECTS;
    std::vector<Symbols> symbols(list.size());
    std::map<std::string, size_t> owner;
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_FALSE(list[i].objects.empty()) << list[i].name << " has no objects";
        for (const std::string& o : list[i].objects)
            ASSERT_TRUE(scan(o, &symbols[i])) << "nm could not read " << o;
        for (const std::string& s : symbols[i].defined)
            owner.emplace(s, i);
    }
    std::string upward;
    for (size_t i = 0; i < list.size(); ++i) {
        int downward = 0;
        for (const auto& [object, symbol] : symbols[i].undefined) {
            auto it = owner.find(symbol);
            if (it == owner.end() || it->second == i)
                continue;
            if (it->second < i)
                ++downward;
            else
                upward += "\n  " + list[i].name + "/" + object + " -> " + symbol + " (" +
                          list[it->second].name + ")";
        }
        // The check reads the calls that are allowed: every unit but the lowest calls down.
        if (i > 0) {
            EXPECT_GT(downward, 0) << list[i].name << " calls no unit below it";
        }
    }
    EXPECT_TRUE(upward.empty()) << "calls to a higher unit:" << upward;
}
} // namespace
