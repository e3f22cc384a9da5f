#include "runtime/host/big_endian.h"
#include "tools/contentpack/mes_writer.h"
#include "tools/contentpack/capsule_event_content.h"
#include "tools/contentpack/host_content.h"
#include "tools/contentpack/solo_content.h"

#include <cstdio>
#include <string>

namespace jbx::contentpack {
namespace {
void align4(std::vector<uint8_t>& b) {
    while (b.size() % 4)
        b.push_back(0);
}
std::optional<uint32_t> over(const std::vector<std::pair<size_t, uint32_t>>& list, size_t i) {
    for (auto& [index, value] : list)
        if (index == i)
            return value;
    return std::nullopt;
}

MesText cat(std::initializer_list<MesText> parts) {
    MesText out;
    for (const MesText& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
MesText codes(std::initializer_list<uint8_t> bytes) {
    return MesText(bytes);
}

constexpr uint8_t kChoiceCur = 13, kChoice = 15, kInsert = 31, kPlural = 25, kPage = 255;

MesDir save_dir() {
    MesDir d;
    for (uint32_t i = 0; i <= 0x43; ++i) {
        char text[48];
        snprintf(text, sizeof text, "Save message %02X", i);
        d.messages.push_back(cat({mes_text(text), codes({10}), mes_text("Slot: "),
                                  codes({kInsert, 1})}));
    }
    for (uint32_t i : {0x18u, 0x1Au})
        d.messages[i] = cat({mes_text(i == 0x18 ? "Try again?" : "Format the card?"),
                             codes({10, kChoiceCur}), mes_text("Yes"), codes({kChoice}),
                             mes_text("No")});
    // The file select's own: a short prompt, its questions, and the other-card notice.
    d.messages[0x08] = mes_text("Choose a file.");
    d.messages[0x09] = mes_text("Enter a name.");
    auto question = [](const char* q, std::initializer_list<const char*> entries, size_t cur) {
        MesText t = cat({mes_text(q), codes({10})});
        size_t i = 0;
        for (const char* e : entries) {
            if (i)
                t.push_back(' ');
            t.push_back(i++ == cur ? kChoiceCur : kChoice);
            MesText m = mes_text(e);
            t.insert(t.end(), m.begin(), m.end());
        }
        return t;
    };
    d.messages[0x13] = question("Erase this file?", {"Yes", "No"}, 1);
    d.messages[0x20] = question("Go to card management?", {"Yes", "No"}, 0);
    d.messages[0x25] = question("Back to the title?", {"Yes", "No"}, 0);
    d.messages[0x3C] = question("File", {"Play", "Erase"}, 0);
    d.messages[0x3D] = question("File", {"Play", "Copy", "Erase"}, 0);
    d.messages[0x3F] = question("Card", {"Play", "Retry", "Format"}, 0);
    d.messages[0x40] = question("Card", {"Play", "Retry", "Manage"}, 0);
    d.messages[0x41] = question("Card", {"Play", "Retry"}, 0);
    d.messages.push_back(mes_text("This is another card."));
    d.messages[0x36] = mes_text("Slot A");
    d.messages[0x37] = mes_text("Slot B");
    d.messages[0x43] =
        cat({mes_text("The bank received "), codes({kPlural, 1}), mes_text(" star.")});
    return d;
}

MesDir mic_dir() {
    MesDir d;
    for (uint32_t i = 0; i <= 0x15; ++i) {
        char text[32];
        snprintf(text, sizeof text, "Microphone %02X", i);
        d.messages.push_back(mes_text(text));
    }
    d.messages[0x14] = mes_text("The microphone was disconnected.");
    d.messages[0x15] = mes_text("Connect the microphone to slot A.");
    return d;
}

// The mode select's: the greeting with both hosts' voice cues, the question before
// leaving, a line on each mode and the two microphone notices.
MesDir mdsel_dir() {
    MesDir d;
    d.messages.push_back(cat({codes({26, 2}), mes_text("Welcome!"), codes({26, 10}),
                              mes_text(" Pick a mode."), codes({kPage})}));
    d.messages.push_back(cat({codes({kChoice}), mes_text("Yes"), codes({10, kChoiceCur}),
                              mes_text("No")}));
    for (const char* line : {"Party: a board game for four.", "Single: a board on your own.",
                             "Minigames: play them one by one.", "Mic mode: talk to the game.",
                             "Options: sound and records.", "Bank: the stars you saved."})
        d.messages.push_back(mes_text(line));
    d.messages.push_back(cat({mes_text("The microphone does not answer."), codes({kPage})}));
    d.messages.push_back(cat({mes_text("Turn the microphone on first."), codes({kPage})}));
    return d;
}

// The dice's help lines and the doubles bonus (insert 0 the coins).
MesDir dice_dir() {
    MesDir d;
    for (uint32_t i = 0; i <= 0x0F; ++i) {
        char text[32];
        snprintf(text, sizeof text, "Dice %02X", i);
        d.messages.push_back(mes_text(text));
    }
    d.messages[0x00] = mes_text("A: hit  B: capsules  X: map");
    d.messages[0x01] = mes_text("A: hit  X: map  Y: whole map");
    d.messages[0x02] = mes_text("A: hit");
    d.messages[0x05] = mes_text("Stick: look around  B: back");
    d.messages[0x06] = mes_text("A: players  X: look around  B: back");
    d.messages[0x0B] = mes_text("Stick: look around  R: star  B: back");
    d.messages[0x0F] = mes_text("Stick: look around  B: back to the game");
    d.messages[0x0A] = cat({mes_text("Doubles!"), codes({kPage}), mes_text("You get "),
                            codes({kInsert, 1}), mes_text(" coins!")});
    return d;
}

// The minigame screens: the instruction texts of every minigame row (directory 0x41) and
// the banner, pause and hint texts (directory 0x42).
MesDir mg_rules_dir() {
    MesDir d;
    for (int i = 0; i < 5 * 82; ++i) {
        char text[40];
        snprintf(text, sizeof text, "Rules %d of game %d: ", i % 5, i / 5);
        d.messages.push_back(cat({mes_text(text), codes({kInsert, 1})}));
    }
    return d;
}

MesDir mg_banner_dir() {
    MesDir d;
    d.messages.assign(0x11, mes_text("Message 42-00"));
    d.messages[0x09] = mes_text("Z: leave the game");
    d.messages[0x0A] = mes_text("START");
    d.messages[0x0B] = mes_text("FINISH");
    d.messages[0x0C] = mes_text("WINNER");
    d.messages[0x0D] = mes_text("DRAW");
    d.messages[0x10] = mes_text("PAUSE");
    return d;
}

// A question with two answers side by side.
MesText two_answers(const std::string& question) {
    return cat({mes_text(question), codes({10, kChoiceCur}), mes_text("Yes"),
                codes({16, kChoice}), mes_text("No")});
}

// The toll gate's question and its three answers.
MesDir gate_dir() {
    MesDir d;
    d.messages = {two_answers("Pay 10 coins to pass?"), mes_text("Thank you! Go on through."),
                  mes_text("Then take the other way."),
                  mes_text("Not enough coins: take the other way.")};
    return d;
}

// The host's lines of the game start: greetings of the six boards, the question, the dice,
// the four seats (insert 0 the character's name), the coins and the star.
MesDir host_start_dir() {
    MesDir d;
    for (uint32_t i = 0; i <= 0x12; ++i) {
        char text[32];
        snprintf(text, sizeof text, "Host %02X", i);
        d.messages.push_back(mes_text(text));
    }
    d.messages[0x09] = two_answers("Shall I tell you the rules?");
    d.messages[0x0A] = mes_text("Hit your dice block!");
    for (uint32_t s = 0; s < 4; ++s) {
        char text[32];
        snprintf(text, sizeof text, "Seat %u: ", s);
        d.messages[0x0B + s] = cat({mes_text(text), codes({kInsert, 1})});
    }
    return d;
}

// The star purchase and the star's moves, by day and by night (v = 0, 1): the offer
// (insert 0 the player's character), the question, not enough coins, the star handed
// over, declined, already 999 stars, the star moving, the closing words, and the
// game-start presentation.
MesDir star_dir() {
    MesDir d;
    for (uint32_t i = 0; i <= 0x10; ++i) {
        char text[32];
        snprintf(text, sizeof text, "Star %02X", i);
        d.messages.push_back(mes_text(text));
    }
    for (uint32_t v = 0; v < 2; ++v) {
        d.messages[0x00 + v] =
            cat({mes_text(v ? "Night star, " : "A star, "), codes({kInsert, 1}), mes_text("!")});
        d.messages[0x02 + v] = cat({mes_text(v ? "Buy it tonight?" : "Buy a star?"),
                                    codes({10, kChoiceCur}), mes_text("Yes"),
                                    codes({16, kChoice}), mes_text("No")});
    }
    return d;
}

// The capsule shop's lines, by day (from 0) and by night (from 0x0E): the entry question,
// no coins, the welcome, no offers, the purchase (insert 0 the capsule), the thanks, the
// full-slots question, the swap (inserts 0 the capsule given up, 1 the new one), the shop
// closed; 0x1B the night's extra line and 0x1D the offer screen's help.
MesDir shop_dir() {
    MesDir d;
    for (uint32_t i = 0; i <= 0x1D; ++i) {
        char text[32];
        snprintf(text, sizeof text, "Shop %02X", i);
        d.messages.push_back(mes_text(text));
    }
    auto stacked = [](const char* question) {
        return cat({mes_text(question), codes({10, kChoiceCur}), mes_text("Yes"),
                    codes({10, kChoice}), mes_text("No")});
    };
    for (uint32_t v : {0x00u, 0x0Eu}) {
        d.messages[v + 0x00] = stacked(v ? "Shop tonight?" : "Visit the shop?");
        d.messages[v + 0x09] = stacked("Your slots are full. Give one up?");
        d.messages[v + 0x07] = cat({mes_text("You got "), codes({kInsert, 1}), mes_text("!")});
        d.messages[v + 0x0A] = cat({mes_text("Gave up "), codes({kInsert, 1}), mes_text(" for "),
                                    codes({kInsert, 2}), mes_text(".")});
    }
    d.messages[0x1D] = mes_text("Stick: choose  A: buy  B: leave");
    return d;
}

// The star host's meetings and turns, by day and by night: the offer (a two-answer
// choice), the refusals, the takings, its flight, its arrival and its turn's words.
MesDir star_host_dir() {
    MesDir d;
    for (uint32_t i = 0; i <= 0x16; ++i) {
        char text[32];
        snprintf(text, sizeof text, "Star host %02X", i);
        d.messages.push_back(mes_text(text));
    }
    d.messages[0] = cat({codes({kChoiceCur}), mes_text("Yes"), codes({16, kChoice}),
                         mes_text("No")});
    return d;
}

// The board's pause screen and option menu: help lines, the player settings' words, the
// single-player lists and the quit questions.
MesDir pause_menu_dir() {
    MesDir d;
    for (uint32_t i = 0; i <= 0x2B; ++i) {
        char text[32];
        snprintf(text, sizeof text, "Menu %02X", i);
        d.messages.push_back(mes_text(text));
    }
    d.messages[0x00] = cat({mes_text("Players: "), codes({kInsert, 0}), mes_text(" "),
                            codes({kInsert, 1}), mes_text(" "), codes({kInsert, 2}),
                            mes_text(" "), codes({kInsert, 3})});
    d.messages[0x01] = mes_text("Human");
    d.messages[0x02] = mes_text("Computer");
    for (uint32_t i : {0x14u, 0x29u})
        d.messages[i] = cat({mes_text(i == 0x14 ? "Quit the board?" : "Quit this game?"),
                             codes({10, kChoiceCur}), mes_text("No"), codes({kChoice}),
                             mes_text("Yes")});
    d.messages[0x15] = mes_text("A: choose  B: back");
    d.messages[0x16] = mes_text("Everything played is lost.");
    d.messages[0x19] = mes_text("Saving is on.");
    MesText columns;
    for (uint8_t k = 0; k < 4; ++k)
        columns = cat({columns, codes({kInsert, k}), mes_text(" "),
                       codes({kInsert, static_cast<uint8_t>(k + 4)}), codes({10})});
    d.messages[0x1A] = columns;
    d.messages[0x1C] = mes_text("???");
    d.messages[0x1D] = mes_text("-");
    d.messages[0x1E] = mes_text("Got");
    const char* titles[6] = {"Four players", "One against three", "Two against two",
                             "Battle", "Duel", "Single"};
    for (uint32_t c = 0; c < 6; ++c)
        d.messages[c < 5 ? 0x1F + c : 0x26] = mes_text(titles[c]);
    d.messages[0x27] = mes_text("L/R: category");
    return d;
}

// The capsules' descriptions (directory 0x36) and names (0x38), one for each kind 0-0x34.
MesDir capsule_dir(bool names) {
    MesDir d;
    for (int kind = 0; kind <= 0x34; ++kind)
        d.messages.push_back(mes_text("Capsule " + std::to_string(kind) + (names ? " name" : "")));
    return d;
}

// The capsule effects' lines (directory 0x37): the coin shower's (insert 0 the coins).
MesDir capsule_fx_dir() {
    MesDir d;
    for (uint32_t i = 0; i <= 0x39; ++i) {
        char text[32];
        snprintf(text, sizeof text, "Capsule effect %02X", i);
        d.messages.push_back(mes_text(text));
    }
    d.messages[0x39] = cat({mes_text("You got "), codes({kInsert, 1}), mes_text(" coins!")});
    return d;
}

// The swap's and the star carry's lines (directory 0x35), each naming its index.
MesDir capsule_kind_dir() {
    MesDir d;
    for (uint32_t i = 0; i <= 5; ++i) {
        char text[32];
        snprintf(text, sizeof text, "Capsule line %02X", i);
        d.messages.push_back(mes_text(text));
    }
    return d;
}

// The dispensers' lines (directory 0x3A; insert 0, and 1, the capsules' descriptions).
MesDir dispenser_dir() {
    MesDir d;
    d.messages = {cat({mes_text("You got "), codes({kInsert, 1}), mes_text("!")}),
                  cat({mes_text("No room for "), codes({kInsert, 1}), mes_text(".")}),
                  cat({mes_text("Give up "), codes({kInsert, 1}), mes_text("?"),
                       codes({10, kChoiceCur}), mes_text("Yes"), codes({16, kChoice}),
                       mes_text("No")}),
                  cat({mes_text("Gave up "), codes({kInsert, 1}), mes_text(" for "),
                       codes({kInsert, 2}), mes_text(".")}),
                  cat({mes_text("You kept your capsules, not "), codes({kInsert, 1}),
                       mes_text(".")})};
    return d;
}

MesDir test_dir() {
    MesDir d;
    MesText every = cat({codes({9, 'A', 10, 11, 12, kChoiceCur, 14, 1, kChoice, 16, kPlural, 1,
                                26, 7, 27, 28, 1, 29, 30, 3, kInsert, 2, 32})});
    for (int c = 48; c <= 254; ++c)
        every.push_back(static_cast<uint8_t>(c));
    every.push_back(kPage);
    d.messages.push_back(every);
    d.messages.push_back(cat({mes_text("One"), codes({kPage}), mes_text("Two")}));
    d.messages.push_back(cat({codes({kChoiceCur}), mes_text("Left"), codes({16, kChoice}),
                              mes_text("Right"), codes({10, kChoice}), mes_text("Below")}));
    d.messages.push_back(cat({mes_text("You have "), codes({kPlural, 1}), mes_text(" coin.")}));
    d.messages.push_back(mes_text("ab"));
    d.messages.push_back(cat({mes_text("One"), codes({kPage}), mes_text("Two"), codes({kPage}),
                              mes_text("Three")}));
    return d;
}
} // namespace

MesText mes_text(const std::string& s) {
    return MesText(s.begin(), s.end());
}

std::vector<uint8_t> write_mes(const MesFile& f) {
    std::vector<uint8_t> b(4 + 4 * f.dirs.size(), 0);
    jbx_put_be32(b, 0, f.count.value_or(static_cast<uint32_t>(f.dirs.size())));
    align4(b);
    for (size_t d = 0; d < f.dirs.size(); ++d) {
        const MesDir& dir = f.dirs[d];
        size_t at = b.size();
        jbx_put_be32(b, 4 + 4 * d, over(f.offset_over, d).value_or(static_cast<uint32_t>(at)));
        b.resize(at + 8 + 4 * dir.messages.size(), 0);
        jbx_put_be32(b, at + 4, dir.count.value_or(static_cast<uint32_t>(dir.messages.size())));
        for (size_t i = 0; i < dir.messages.size(); ++i) {
            align4(b);
            uint32_t off = static_cast<uint32_t>(b.size() - (at + 12));
            jbx_put_be32(b, at + 8 + 4 * i, over(dir.offset_over, i).value_or(off));
            b.insert(b.end(), dir.messages[i].begin(), dir.messages[i].end());
            b.push_back(0);
        }
        align4(b);
    }
    return b;
}

MesFile pack_messages(int lang) {
    MesFile f;
    for (uint32_t d = 0; d < MES_DIR_COUNT; ++d) {
        if (d == 9) {
            f.dirs.push_back(save_dir());
        } else if (d == 1) {
            // 0x10005 is the opening's help line.
            MesDir help;
            for (int i = 0; i < 6; ++i) {
                char text[32];
                snprintf(text, sizeof text, i == 2 ? "Pick the new box." : i == 4 ? "A: choose  B: back" : "Message 01-%02X", i);
                help.messages.push_back(mes_text(text));
            }
            f.dirs.push_back(help);
        } else if (d == 0x4A) {
            f.dirs.push_back(mic_dir());
        } else if (d == 0xA) {
            f.dirs.push_back(mdsel_dir());
        } else if (d == 0xB) {
            // The opening's narration (0xB0000-0xB0010).
            MesDir dir;
            for (uint32_t i = 0; i < 17u; ++i) {
                char text[32];
                snprintf(text, sizeof text, "Message %02X-%02X", d, i);
                dir.messages.push_back(mes_text(text));
            }
            f.dirs.push_back(std::move(dir));
        } else if (d == 0) {
            // The name entry's default names, then the language marker.
            MesDir names;
            for (const char* n : {"Tavo!", "Wendle", "Sorrel", "Drumo", "Grisk", "Nimbra", "Pelgar"})
                names.messages.push_back(mes_text(n));
            char text[32];
            snprintf(text, sizeof text, "Language %d", lang);
            names.messages.push_back(mes_text(text));
            f.dirs.push_back(std::move(names));
        } else if (d == MES_GATE_DIR) {
            f.dirs.push_back(gate_dir());
        } else if (d == MES_HOST_START_DIR) {
            f.dirs.push_back(host_start_dir());
        } else if (d == MES_PAUSE_MENU_DIR) {
            f.dirs.push_back(pause_menu_dir());
        } else if (d == MES_DICE_DIR) {
            f.dirs.push_back(dice_dir());
        } else if (d == 0x41) {
            f.dirs.push_back(mg_rules_dir());
        } else if (d == 0x42) {
            f.dirs.push_back(mg_banner_dir());
        } else if (d == MES_SHOP_DIR) {
            f.dirs.push_back(shop_dir());
        } else if (d == MES_STAR_DIR) {
            f.dirs.push_back(star_dir());
        } else if (d == MES_STAR_HOST_DIR) {
            f.dirs.push_back(star_host_dir());
        } else if (d == MES_CAPSULE_DESC_DIR || d == MES_CAPSULE_NAME_DIR) {
            f.dirs.push_back(capsule_dir(d == MES_CAPSULE_NAME_DIR));
        } else if (d == MES_CAPSULE_KIND_DIR) {
            f.dirs.push_back(capsule_kind_dir());
        } else if (d == MES_CAPSULE_FX_DIR) {
            f.dirs.push_back(capsule_fx_dir());
        } else if (d == MES_DISPENSER_DIR) {
            f.dirs.push_back(dispenser_dir());
        } else if (d == MES_TEST_DIR) {
            f.dirs.push_back(test_dir());
        } else if (MesDir event; capsule_event_mes_dir(d, &event)) {
            f.dirs.push_back(std::move(event));
        } else if (MesDir host; host_mes_dir(d, &host)) {
            f.dirs.push_back(std::move(host));
        } else if (MesDir solo; solo_mes_dir(d, &solo)) {
            f.dirs.push_back(std::move(solo));
        } else {
            char text[32];
            snprintf(text, sizeof text, "Message %02X-00", static_cast<int>(d));
            f.dirs.push_back({{mes_text(text)}, {}, {}});
        }
    }
    return f;
}

std::vector<uint8_t> pack_message_file(int lang) {
    return write_mes(pack_messages(lang));
}

const char* mes_file_name(int lang) {
    static const char* const kNames[6] = {
        "mess/messdata.bin",     "mess/messdata_eng.bin", "mess/messdata_ger.bin",
        "mess/messdata_fra.bin", "mess/messdata_ita.bin", "mess/messdata_spa.bin"};
    return lang >= 0 && lang < 6 ? kNames[lang] : nullptr;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> mes_seed_files() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
    seeds.push_back({"pack_eng.bin", pack_message_file(1)});
    MesFile small;
    small.dirs.push_back({{mes_text("ab"), mes_text("cd")}, {}, {}});
    seeds.push_back({"small.bin", write_mes(small)});
    MesFile bad = small;
    bad.count = 1000;
    seeds.push_back({"dir_count_over.bin", write_mes(bad)});
    bad = small;
    bad.dirs[0].count = 0x40000000;
    seeds.push_back({"msg_count_over.bin", write_mes(bad)});
    bad = small;
    bad.dirs[0].offset_over = {{1, 0xFFFFFFF0u}};
    seeds.push_back({"msg_offset_out.bin", write_mes(bad)});
    bad = small;
    bad.offset_over = {{0, 0x7FFFFFFCu}};
    seeds.push_back({"dir_offset_out.bin", write_mes(bad)});
    std::vector<uint8_t> cut = write_mes(small);
    cut.resize(cut.size() - 3); // the last text loses its terminator
    seeds.push_back({"unterminated.bin", cut});
    return seeds;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> mes_text_seeds() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
    MesDir t = test_dir();
    for (size_t i = 0; i < t.messages.size(); ++i)
        seeds.push_back({"test_" + std::to_string(i) + ".txt", t.messages[i]});
    seeds.push_back({"arg_at_end.txt", {'a', 25}});
    seeds.push_back({"deep_insert.txt", {31, 1, 'x', 31, 1, 25, 2}});
    return seeds;
}

} // namespace jbx::contentpack
