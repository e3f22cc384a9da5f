// What the file-select tests share: the save tests' card double and recorded windows,
// the card's file read from the double, a slot image with saved boxes, and the box
// records' windows and sprite groups.
#pragma once

#include "src/REL/fileseldll/filesel.h"
#include "tests/saves/save_flow_fixture.h"

#include <cstdint>
#include <string>
#include <vector>

class FileSel : public SaveFlow {
  protected:
    void SetUp() override;
    void TearDown() override;
    // The slot image with the given boxes saved (name "Box<n>", star bank 10 n) and the
    // others empty, sums and backups set; the card's file holds it when on_card.
    static void image_with(std::vector<int> saved, bool on_card = true);
    // Runs body in a game process with stdout captured; what it printed.
    std::string run(std::function<void()> body, int limit = 3000);
    static bool sum_holds(int16_t box);
    static int writes();
};

uint16_t be16_at(const uint8_t* p);
