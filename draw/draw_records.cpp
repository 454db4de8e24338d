/*
 * Gives RecordRefusal its own std::error_category, so make_error_code turns a refusal into a
 * std::error_code that names it: NumbersUsedUp reads "draw numbers used up" and any other value
 * "record refused".
 */
#include "draw/draw_records.h"

#include <string>

namespace rotafor::draw {
namespace {

class RecordRefusalCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "record refusal"; }
    std::string message(int value) const override {
        return static_cast<RecordRefusal>(value) == RecordRefusal::NumbersUsedUp
                   ? "draw numbers used up"
                   : "record refused";
    }
};

}  // namespace

const std::error_category& recordRefusalCategory() {
    // One static instance, so every code made here shares one category object and compares equal
    // by it.
    static const RecordRefusalCategory category;
    return category;
}

std::error_code make_error_code(RecordRefusal refusal) {
    return {static_cast<int>(refusal), recordRefusalCategory()};
}

}  // namespace rotafor::draw
