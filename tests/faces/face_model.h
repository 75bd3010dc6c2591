// SPDX-License-Identifier: MIT
#pragma once
// The table of states every face is compared in (tests/data/face_states.tsv),
// the texts the core's screen models give for each, and the comparison that
// names each field a face shows differently.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace k7::faces {

struct FaceState {
    std::string Name;
    std::string Tool; // answer, about, copy, alternatives, baud, decode, find, limits, can, store
    std::map<std::string, std::string, std::less<>> Values;

    // The input named `key`; a state that lacks it is a fault of the table.
    const std::string& Value(std::string_view key) const;
    // The decimal separator of the face's locale, '.' unless sep= says.
    char Separator() const;
    // A blank-separated input, item by item (none for an empty one).
    std::vector<std::string> Items(std::string_view key) const;
};

// The states of the table at `path`; a malformed line throws, naming it.
std::vector<FaceState> ReadFaceStates(const std::string& path);
// The states of the table in the source tree.
std::vector<FaceState> ReadFaceStates();

// Field and text, in the order the face shows them.
using Texts = std::vector<std::pair<std::string, std::string>>;

// What the core's screen models give for the state.
Texts ModelTexts(const FaceState& state);

// One line per field the face shows differently from the model, naming the
// state, the face, the field and both texts. Fields named in `leftOut` are
// not compared; a field the face does not show at all is a difference, and
// so is one it shows that the model does not have.
std::vector<std::string> Drifts(const FaceState& state, std::string_view face, const Texts& model,
                                const Texts& shown, const std::set<std::string>& leftOut = {});

// A column's name in the fields of its cells: its header, "mark" for the
// column of marks, which has none.
std::string ColumnName(const std::string& header);

// The model's text of `field`, empty when it has none.
std::string TextOf(const Texts& texts, std::string_view field);

} // namespace k7::faces
