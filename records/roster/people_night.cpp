#include "records/roster/people_night.h"

namespace rotafor::roster {
namespace {

class PeopleRefusalCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "people"; }
    std::string message(int value) const override {
        switch (static_cast<PeopleRefusal>(value)) {
            case PeopleRefusal::NoRoster:
                return "没有名单";
            case PeopleRefusal::NoSuchPrize:
                return "没有这个奖项";
            case PeopleRefusal::NoStockLeft:
                return "该奖项已抽完";
            case PeopleRefusal::NobodyEligible:
                return "没有可抽的人";
            case PeopleRefusal::NoSuchSeat:
                return "没有这个中奖者";
            case PeopleRefusal::NothingToUndo:
                return "没有可撤销的轮次";
            case PeopleRefusal::NumbersUsedUp:
                return "序号已用完，请开始新活动";
        }
        return "无法抽取";
    }
};

}  // namespace

const std::error_category& peopleRefusalCategory() {
    static const PeopleRefusalCategory category;
    return category;
}

std::error_code make_error_code(PeopleRefusal refusal) {
    return {static_cast<int>(refusal), peopleRefusalCategory()};
}

// TODO: the bodies follow.
std::error_code PeopleNight::load() {
    return std::make_error_code(std::errc::function_not_supported);
}

std::error_code PeopleNight::drawRound(int, RoundOutcome&) {
    return std::make_error_code(std::errc::function_not_supported);
}

std::error_code PeopleNight::redrawAbsent(std::int64_t, std::int64_t, RedrawOutcome&) {
    return std::make_error_code(std::errc::function_not_supported);
}

std::error_code PeopleNight::undoLastRound(std::string_view, UndoneRound&,
                                           std::optional<std::int64_t>) {
    return std::make_error_code(std::errc::function_not_supported);
}

std::error_code PeopleNight::logRosterImport(std::size_t, const std::string&) {
    return std::make_error_code(std::errc::function_not_supported);
}

PeopleStage PeopleNight::stage() const {
    return {};
}

std::size_t PeopleNight::eligibleCount(int) const {
    return 0;
}

std::vector<Seat> PeopleNight::roundWinners(std::int64_t) const {
    return {};
}

}  // namespace rotafor::roster
