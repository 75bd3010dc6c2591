// SPDX-License-Identifier: MIT
// Prints the screen models' texts for every state of the table as JSON, for
// the page's comparison: {"state": {"field": "text", ...}, ...}.

#include "face_model.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <iostream>

int main() {
    try {
        nlohmann::ordered_json all = nlohmann::ordered_json::object();
        for (const auto& state : k7::faces::ReadFaceStates()) {
            auto& texts = all[state.Name] = nlohmann::ordered_json::object();
            for (const auto& [field, text] : k7::faces::ModelTexts(state)) {
                texts[field] = text;
            }
        }
        std::cout << all.dump(1) << '\n';
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "print_model_texts: " << e.what() << '\n';
        return 1;
    }
}
