/*
 * Reads and writes the settings file and the results file in the data directory, one whole-file
 * operation per call. Each key's section decides which of the two files it belongs to. Texts are
 * UTF-8 in memory and are converted to the file's own encoding: GBK, or UTF-8 when the file begins
 * with a byte order mark. Reads parse the file through StoredItems. Writes hand lists of ItemEdit
 * to profile::writeItems, which replaces the file in one step, so a group of keys written together
 * lands all at once or not at all.
 */
#include "records/settings_store.h"

#include <algorithm>

#include "framework/profile/atomic_write.h"
#include "framework/profile/profile_file.h"
#include "framework/text/gbk.h"
#include "framework/text/numbers.h"

namespace rotafor::settings {
namespace {

using text::gbkToUtf8;
using text::utf8ToGbk;

// Any value other than Title::Main selects the subtitle key.
const Key& titleKey(Title title) {
    return title == Title::Main ? keys::kMainTitle : keys::kSubtitle;
}

// The members refer to constexpr keys with static storage, so the references stay valid after
// fontKeys returns.
struct FontKeys {
    const Key& face;
    const Key& size;
    const Key& colour;
};

FontKeys fontKeys(Title title) {
    if (title == Title::Main) {
        return {keys::kMainTitleFont, keys::kMainTitleFontSize, keys::kMainTitleColour};
    }
    return {keys::kSubtitleFont, keys::kSubtitleFontSize, keys::kSubtitleColour};
}

// Runs inside the writeItems callback, so the encoding follows the file as it stands at
// replacement time, not as it was at some earlier read.
profile::ItemChange encodedChange(const ItemEdit& edit, bool utf8) {
    auto encode = [utf8](std::string_view text) {
        return utf8 ? std::string(text) : utf8ToGbk(text);
    };
    profile::ItemChange change{encode(edit.section), encode(edit.name), std::nullopt};
    // An empty name with no value means "delete the section"; clearing the optional key is how
    // profile::ItemChange expresses that. An empty name with a value keeps its key.
    if (edit.name.empty() && !edit.value) {
        change.key.reset();  // the whole section
    }
    // Without a value, change.value stays nullopt, which deletes the key.
    if (edit.value) {
        change.value = encode(*edit.value);
    }
    return change;
}

}  // namespace

// content_ is a view, so the caller's string must outlive this object. Every use in this file
// builds it from a local or callback string within the same call.
StoredItems::StoredItems(std::string_view content)
    : content_(content), utf8_(profile::startsWithByteOrderMark(content)) {}

std::string StoredItems::encoded(std::string_view utf8) const {
    return utf8_ ? std::string(utf8) : utf8ToGbk(utf8);
}

std::string StoredItems::decoded(std::string_view stored) const {
    return utf8_ ? std::string(stored) : gbkToUtf8(stored);
}

// Both section and name are encoded into the file's encoding before the lookup, and only a found
// value is decoded back to UTF-8.
std::optional<std::string> StoredItems::find(std::string_view section,
                                             std::string_view name) const {
    const auto value = profile::findValue(content_, encoded(section), encoded(name));
    if (!value) {
        return std::nullopt;
    }
    return decoded(*value);
}

// Keys and values are both decoded, so callers never see GBK bytes.
std::vector<std::pair<std::string, std::string>> StoredItems::section(std::string_view name) const {
    auto items = profile::sectionItems(content_, encoded(name));
    for (auto& [key, value] : items) {
        key = decoded(key);
        value = decoded(value);
    }
    return items;
}

std::string SettingsStore::settingsPath() const {
    return dataDirectory_ + "/" + std::string(kSettingsFileName);
}

std::string SettingsStore::resultsPath() const {
    return dataDirectory_ + "/" + std::string(kResultsFileName);
}

// Only keys in kResultsSection (the j1..j8 counts) go to the results file; every other section
// lives in the settings file.
std::string SettingsStore::pathFor(const Key& key) const {
    return key.section == kResultsSection ? resultsPath() : settingsPath();
}

// A nonzero error from readWholeFile, including a missing file, yields the default. Otherwise the
// default applies only when find reports the key absent.
std::string SettingsStore::read(const Key& key, std::string_view defaultValue) const {
    std::string content;
    if (profile::readWholeFile(pathFor(key), content)) {
        return std::string(defaultValue);
    }
    return StoredItems(content).find(key.section, key.name).value_or(std::string(defaultValue));
}

// The encoding is checked on the content writeItems passes in, the same reading that is replaced.
std::error_code SettingsStore::writeChanges(const std::string& path,
                                            const std::vector<ItemEdit>& edits) const {
    return profile::writeItems(path, [&edits](std::string_view content) {
        const bool utf8 = profile::startsWithByteOrderMark(content);
        std::vector<profile::ItemChange> changes;
        changes.reserve(edits.size());
        for (const ItemEdit& edit : edits) {
            changes.push_back(encodedChange(edit, utf8));
        }
        return changes;
    });
}

std::error_code SettingsStore::write(const Key& key, std::string_view value) const {
    return writeChanges(pathFor(key),
                        {{std::string(key.section), std::string(key.name), std::string(value)}});
}

// An edit with no value deletes the key. Every Key has a non-empty name, so this never drops a
// whole section.
std::error_code SettingsStore::remove(const Key& key) const {
    return writeChanges(pathFor(key), {{std::string(key.section), std::string(key.name), {}}});
}

// An empty list succeeds without touching any file. The first key picks the file, and a key from
// the other file rejects the whole list with invalid_argument before anything is written.
std::error_code SettingsStore::writeTogether(const std::vector<KeyValue>& items) const {
    if (items.empty()) {
        return {};
    }
    const std::string path = pathFor(items.front().key);
    std::vector<ItemEdit> edits;
    edits.reserve(items.size());
    for (const KeyValue& item : items) {
        if (pathFor(item.key) != path) {
            return std::make_error_code(std::errc::invalid_argument);
        }
        edits.push_back({std::string(item.key.section), std::string(item.key.name), item.value});
    }
    return writeChanges(path, edits);
}

// A missing file is not an error here. Any other failure to read is returned as it came.
std::error_code SettingsStore::readResults(std::string& content) const {
    const auto error = profile::readWholeFile(resultsPath(), content);
    return error == std::errc::no_such_file_or_directory ? std::error_code() : error;
}

// The edits callback receives the very content writeItems is about to replace. Edits computed from
// it therefore reflect the file at that moment, with no separate read in between.
std::error_code SettingsStore::editResults(
    const std::function<std::vector<ItemEdit>(const StoredItems& now)>& edits) const {
    return profile::writeItems(resultsPath(), [&edits](std::string_view content) {
        const bool utf8 = profile::startsWithByteOrderMark(content);
        std::vector<profile::ItemChange> changes;
        for (const ItemEdit& edit : edits(StoredItems(content))) {
            changes.push_back(encodedChange(edit, utf8));
        }
        return changes;
    });
}

// Cleans up after both files, since either can have been left mid-write.
void SettingsStore::removeLeftoverTemporaryFiles() const {
    profile::removeLeftoverTemporaryFiles(dataDirectory_, kSettingsFileName);
    profile::removeLeftoverTemporaryFiles(dataDirectory_, kResultsFileName);
}

// An empty or absent value gives nothing. Anything else is passed to text::toInteger.
std::optional<std::int32_t> SettingsStore::integer(const Key& key) const {
    const std::string value = read(key);
    if (value.empty()) {
        return std::nullopt;
    }
    return text::toInteger(value);
}

// Only the exact true text disables effects; empty or any other text leaves them on.
bool SettingsStore::effectsDisabled() const {
    return read(keys::kEffectsDisabled) == text::kTrue;
}

// Full screen unless the value is exactly the window text, so an empty or unknown value means full
// screen.
SizeMode SettingsStore::sizeMode() const {
    return read(keys::kSizeMode) == values::kWindow ? SizeMode::Window : SizeMode::FullScreen;
}

// Music stays on unless the value is exactly the false text; a missing key enables it.
bool SettingsStore::musicEnabled() const {
    return read(keys::kMusic) != text::kFalse;
}

std::string SettingsStore::autoStopText() const {
    const std::string value = read(keys::kAutoStop);
    return value.empty() ? std::string(defaults::kAutoStop) : value;
}

std::optional<std::string> SettingsStore::speedText() const {
    std::string value = read(keys::kSpeed);
    if (value.empty()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> SettingsStore::sizeStepsText() const {
    std::string value = read(keys::kSizeSteps);
    if (value.empty()) {
        return std::nullopt;
    }
    return value;
}

// Maps the stored name to its 1-based position, e.g. "zp3" → index 2 → 3.
int SettingsStore::wheelStyle() const {
    const std::string value = read(keys::kStyle);
    for (size_t i = 0; i < values::kStyles.size(); ++i) {
        if (value == values::kStyles[i]) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// The marker is checked first. A title the user cleared (stored as the marker by writeTitle) stays
// empty instead of falling back to the long default.
std::string SettingsStore::titleAtStartup(Title title) const {
    const std::string value = read(titleKey(title));
    if (value == values::kEmptyTitleMarker) {
        return {};
    }
    if (value.empty()) {
        return std::string(title == Title::Main ? defaults::kMainTitle : defaults::kSubtitle);
    }
    return value;
}

// The menu default applies only through read's default. A stored marker is returned as stored.
std::string SettingsStore::titleForMenu(Title title) const {
    return read(titleKey(title),
                title == Title::Main ? defaults::kMainTitleMenu : defaults::kSubtitleMenu);
}

// The colour alone decides whether a font is configured. Face and size are read whether or not
// they are set.
std::optional<TitleFont> SettingsStore::titleFont(Title title) const {
    const FontKeys fk = fontKeys(title);
    const std::string colour = read(fk.colour);
    if (colour.empty()) {
        return std::nullopt;
    }
    return TitleFont{read(fk.face), text::toInteger(read(fk.size)), text::toInteger(colour)};
}

// The first prize number gates the table; once it is set, all eight entries go through toInteger,
// set or not.
std::optional<draw::PrizeTable> SettingsStore::prizeTable() const {
    if (read(keys::kPrizeNumbers[0]).empty()) {
        return std::nullopt;
    }
    draw::PrizeTable table{};
    for (size_t i = 0; i < table.size(); ++i) {
        table[i] = text::toInteger(read(keys::kPrizeNumbers[i]));
    }
    return table;
}

// Unlike prizeTable, there is no gate: every slot is converted with toNumber as it stands.
std::array<double, draw::kSlotCount> SettingsStore::prizeNumbers() const {
    std::array<double, draw::kSlotCount> numbers{};
    for (size_t i = 0; i < numbers.size(); ++i) {
        numbers[i] = text::toNumber(read(keys::kPrizeNumbers[i]));
    }
    return numbers;
}

draw::DrawMode SettingsStore::drawMode() const {
    return read(keys::kDrawMode) == text::kTrue ? draw::DrawMode::Probability
                                                : draw::DrawMode::Quantity;
}

std::string SettingsStore::storedPassword() const {
    return read(keys::kPassword);
}

// Slots are 1-based, and out-of-range slots give an empty name. Example: slot 3 reads
// kPrizeNames[2] and falls back to "第3号奖品" when empty.
std::string SettingsStore::prizeName(int slot) const {
    if (slot < 1 || slot > draw::kSlotCount) {
        return {};
    }
    const auto index = static_cast<size_t>(slot - 1);
    std::string name = read(keys::kPrizeNames[index]);
    return name.empty() ? std::string(defaults::kPrizeNames[index]) : name;
}

std::string SettingsStore::prizeValue(int slot) const {
    if (slot < 1 || slot > draw::kSlotCount) {
        return {};
    }
    return read(keys::kPrizeValues[static_cast<size_t>(slot - 1)]);
}

// Empty means the default (off); otherwise only the exact true text turns it on.
bool SettingsStore::designatedDisabled() const {
    const std::string stored = read(keys::kDesignatedDisabled);
    return stored.empty() ? defaults::kDesignatedDisabled : stored == text::kTrue;
}

bool SettingsStore::showsWinnerName() const {
    return read(keys::kShowWinnerName) == text::kTrue;
}

StageMode SettingsStore::stageMode() const {
    return read(keys::kStageMode) == values::kRosterStage ? StageMode::Roster : StageMode::Wheel;
}

// The stored number is clamped into 1..kMaxRoundSize. Examples: "0" → 1, "80" → 50, missing → 1.
// An out-of-range slot also gives 1.
int SettingsStore::roundSize(int slot) const {
    if (slot < 1 || slot > draw::kSlotCount) {
        return defaults::kRoundSize;
    }
    const auto stored = integer(keys::kRoundSizes[static_cast<size_t>(slot - 1)]);
    return std::clamp(stored.value_or(defaults::kRoundSize), defaults::kRoundSize,
                      defaults::kMaxRoundSize);
}

bool SettingsStore::repeatWins(int slot) const {
    if (slot < 1 || slot > draw::kSlotCount) {
        return defaults::kRepeatWins;
    }
    return read(keys::kRepeatWins[static_cast<size_t>(slot - 1)]) == text::kTrue;
}

// The j1..j8 counts come from the results file, since their section is kResultsSection.
std::array<double, draw::kSlotCount> SettingsStore::winCounts() const {
    std::array<double, draw::kSlotCount> counts{};
    for (size_t i = 0; i < counts.size(); ++i) {
        counts[i] = text::toNumber(read(keys::kWinCounts[i]));
    }
    return counts;
}

std::error_code SettingsStore::writeInteger(const Key& key, std::int64_t value) const {
    return write(key, text::fromInteger(value));
}

// Both coordinates go into one replacement, so a position is never half-updated.
std::error_code SettingsStore::writePosition(const Key& left, const Key& top, std::int64_t x,
                                             std::int64_t y) const {
    return writeTogether({{left, text::fromInteger(x)}, {top, text::fromInteger(y)}});
}

std::error_code SettingsStore::writeSizeMode(SizeMode mode) const {
    return write(keys::kSizeMode, mode == SizeMode::Window ? values::kWindow : values::kFullScreen);
}

std::error_code SettingsStore::writeMusicEnabled(bool enabled) const {
    return write(keys::kMusic, text::fromTruth(enabled));
}

// Only 1..5 is accepted, mapped to kStyles[style - 1], e.g. 2 → "zp2"; anything else fails without
// writing.
std::error_code SettingsStore::writeWheelStyle(int style) const {
    if (style < 1 || style > static_cast<int>(values::kStyles.size())) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    return write(keys::kStyle, values::kStyles[static_cast<size_t>(style - 1)]);
}

// An empty title is stored as the marker, which titleAtStartup turns back into empty text.
std::error_code SettingsStore::writeTitle(Title title, std::string_view text) const {
    return write(titleKey(title), text.empty() ? values::kEmptyTitleMarker : text);
}

std::error_code SettingsStore::writeTitleFont(Title title, std::string_view face,
                                              std::string_view size,
                                              std::string_view colour) const {
    const FontKeys fk = fontKeys(title);
    return writeTogether({{fk.face, std::string(face)},
                          {fk.size, std::string(size)},
                          {fk.colour, std::string(colour)}});
}

std::error_code SettingsStore::writePrizeNumberTexts(
    const std::array<std::string, draw::kSlotCount>& texts) const {
    std::vector<KeyValue> items;
    for (size_t i = 0; i < texts.size(); ++i) {
        items.push_back({keys::kPrizeNumbers[i], texts[i]});
    }
    return writeTogether(items);
}

// All 24 keys share the settings file, so writeTogether puts them in one replacement: the eight
// numbers first, then each slot's name followed by its value.
std::error_code SettingsStore::writePrizeDetails(
    const std::array<std::string, draw::kSlotCount>& numbers,
    const std::array<std::string, draw::kSlotCount>& names,
    const std::array<std::string, draw::kSlotCount>& values) const {
    std::vector<KeyValue> items;
    for (size_t i = 0; i < numbers.size(); ++i) {
        items.push_back({keys::kPrizeNumbers[i], numbers[i]});
    }
    for (size_t i = 0; i < names.size(); ++i) {
        items.push_back({keys::kPrizeNames[i], names[i]});
        items.push_back({keys::kPrizeValues[i], values[i]});
    }
    return writeTogether(items);
}

std::error_code SettingsStore::writeDrawMode(draw::DrawMode mode) const {
    return write(keys::kDrawMode, text::fromTruth(mode == draw::DrawMode::Probability));
}

std::error_code SettingsStore::writeStageMode(StageMode mode) const {
    return write(keys::kStageMode,
                 mode == StageMode::Roster ? values::kRosterStage : values::kWheelStage);
}

// Sixteen items, two per slot, all in kStageSection, written in one replacement.
std::error_code SettingsStore::writePeopleSettings(
    const std::array<int, draw::kSlotCount>& roundSizes,
    const std::array<bool, draw::kSlotCount>& repeatWins) const {
    std::vector<KeyValue> items;
    for (size_t i = 0; i < draw::kSlotCount; ++i) {
        items.push_back({keys::kRoundSizes[i], text::fromInteger(roundSizes[i])});
        items.push_back({keys::kRepeatWins[i], text::fromTruth(repeatWins[i])});
    }
    return writeTogether(items);
}

std::error_code SettingsStore::writeStoredPassword(std::string_view stored) const {
    return write(keys::kPassword, stored);
}

// The count is read and then written back as two separate file operations. Example: "2" reads as
// 2, and 3 goes back through text::fromDouble.
std::error_code SettingsStore::addWin(int slot) const {
    if (slot < 1 || slot > draw::kSlotCount) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    const Key& key = keys::kWinCounts[static_cast<size_t>(slot - 1)];
    return write(key, text::fromDouble(text::toNumber(read(key)) + 1));
}

// All eight counts are in the results file, so they are zeroed together in one replacement.
std::error_code SettingsStore::clearResults() const {
    std::vector<KeyValue> items;
    for (const Key& key : keys::kWinCounts) {
        items.push_back({key, "0"});
    }
    return writeTogether(items);
}

}  // namespace rotafor::settings
