#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "draw/candidate_list.h"
#include "draw/draw_records.h"
#include "records/settings_keys.h"

namespace rotafor::settings {

enum class SizeMode { FullScreen, Window };
enum class Title { Main, Sub };
enum class StageMode { Wheel, Roster };

// One key and the value an action writes into it.
struct KeyValue {
    Key key;
    std::string value;
};

// One change of a file whose keys are made while the program runs: no value deletes the key;
// no name and no value deletes the whole section.
struct ItemEdit {
    std::string section;
    std::string name;
    std::optional<std::string> value;
};

// The items of one reading of a settings or results file, as UTF-8 texts.
class StoredItems {
public:
    explicit StoredItems(std::string_view content);
    // The value, or nothing when the section or the key is missing.
    std::optional<std::string> find(std::string_view section, std::string_view name) const;
    // A present but empty value reads like a missing one.
    std::string value(std::string_view section, std::string_view name) const {
        return find(section, name).value_or(std::string());
    }
    std::string value(const Key& key) const { return value(key.section, key.name); }
    std::vector<std::pair<std::string, std::string>> section(std::string_view name) const;

private:
    std::string encoded(std::string_view utf8) const;
    std::string decoded(std::string_view stored) const;

    std::string_view content_;
    bool utf8_ = false;
};

struct TitleFont {
    std::string face;
    std::int32_t size = 0;
    std::int32_t colour = 0;  // 0x00BBGGRR
};

// Reads and writes the settings file and the results file of a data directory. Texts are
// UTF-8 here and GBK in the files, or UTF-8 in a file that starts with a UTF-8 byte order
// mark (as some editors save it): one encoding per file, whichever it holds. Nothing is cached:
// every call is one complete operation on the file as it is now, and the path is built anew for
// each.
class SettingsStore {
public:
    explicit SettingsStore(std::string dataDirectory) : dataDirectory_(std::move(dataDirectory)) {}

    const std::string& dataDirectory() const { return dataDirectory_; }
    std::string settingsPath() const;
    std::string resultsPath() const;

    // --- Raw items. A present but empty value reads like a missing one. ---
    std::string read(const Key& key, std::string_view defaultValue = {}) const;
    std::error_code write(const Key& key, std::string_view value) const;
    std::error_code remove(const Key& key) const;
    // The keys of one action, all in one file, put into it with one atomic replacement:
    // afterwards all of them hold their new values or, on failure, none does.
    std::error_code writeTogether(const std::vector<KeyValue>& items) const;

    // One reading of the results file; the error says why it could not be read (a missing
    // file reads as empty).
    std::error_code readResults(std::string& content) const;
    // Changes of the results file made from one reading of it, put into it with one atomic
    // replacement.
    std::error_code editResults(
        const std::function<std::vector<ItemEdit>(const StoredItems& now)>& edits) const;

    // Removes what writes killed part-way left behind. Call it at start-up, before any write.
    void removeLeftoverTemporaryFiles() const;

    // --- Typed readers, with the defaults of the keys. ---
    // An integer setting, or nothing when the key is empty.
    std::optional<std::int32_t> integer(const Key& key) const;
    bool effectsDisabled() const;
    SizeMode sizeMode() const;
    bool musicEnabled() const;
    std::string autoStopText() const;              // "0" when empty or "0"
    std::optional<std::string> speedText() const;  // nothing: keep the designed speed
    std::optional<std::string> sizeStepsText() const;
    int wheelStyle() const;                                 // 1..5, or 0 when not one of the styles
    std::string titleAtStartup(Title title) const;          // marker: empty; empty: the default
    std::string titleForMenu(Title title) const;            // as stored, with the menu's default
    std::optional<TitleFont> titleFont(Title title) const;  // only when the colour is set
    std::optional<draw::PrizeTable> prizeTable() const;     // only when "一" is set
    std::array<double, draw::kSlotCount> prizeNumbers() const;
    draw::DrawMode drawMode() const;
    std::string storedPassword() const;
    // Slot 1..8: the prize's name ("第N号奖品" when none is set) and its value (may be empty).
    std::string prizeName(int slot) const;
    std::string prizeValue(int slot) const;
    bool showsWinnerName() const;
    // Whether Shift+Q is kept from designating the next result.
    bool designatedDisabled() const;
    // The stage's mode: the roster only when "抽奖方式" says "名单".
    StageMode stageMode() const;
    // Slot 1..8, for a draw of people: the round size (a number below 1 or none: 1; above
    // defaults::kMaxRoundSize: that) and whether earlier winners may win the prize again.
    int roundSize(int slot) const;
    bool repeatWins(int slot) const;
    std::array<double, draw::kSlotCount> winCounts() const;

    // --- Writers. Each returns why it failed; a writer of several keys writes all or none. ---
    std::error_code writeInteger(const Key& key, std::int64_t value) const;
    std::error_code writePosition(const Key& left, const Key& top, std::int64_t x,
                                  std::int64_t y) const;
    std::error_code writeSizeMode(SizeMode mode) const;
    std::error_code writeMusicEnabled(bool enabled) const;
    std::error_code writeWheelStyle(int style) const;                      // 1..5
    std::error_code writeTitle(Title title, std::string_view text) const;  // empty: marker
    std::error_code writeTitleFont(Title title, std::string_view face, std::string_view size,
                                   std::string_view colour) const;
    std::error_code writePrizeNumberTexts(
        const std::array<std::string, draw::kSlotCount>& texts) const;
    // The numbers, names and values of the eight prizes, in one replacement of the file.
    std::error_code writePrizeDetails(
        const std::array<std::string, draw::kSlotCount>& numbers,
        const std::array<std::string, draw::kSlotCount>& names,
        const std::array<std::string, draw::kSlotCount>& values) const;
    std::error_code writeDrawMode(draw::DrawMode mode) const;
    std::error_code writeStageMode(StageMode mode) const;
    // The round sizes and repeat switches of the eight prizes, in one replacement of the file.
    std::error_code writePeopleSettings(const std::array<int, draw::kSlotCount>& roundSizes,
                                        const std::array<bool, draw::kSlotCount>& repeatWins) const;
    std::error_code writeStoredPassword(std::string_view stored) const;
    // Drawn count of slot 1..8 plus one, written back as decimal text.
    std::error_code addWin(int slot) const;
    // "0" into j1..j8, j1 first.
    std::error_code clearResults() const;

private:
    std::string pathFor(const Key& key) const;
    std::error_code writeChanges(const std::string& path, const std::vector<ItemEdit>& edits) const;

    std::string dataDirectory_;
};

// The draw's records in the settings and results files.
class StoredDrawRecords final : public draw::DrawRecords {
public:
    explicit StoredDrawRecords(const SettingsStore& store) : store_(store) {}

    draw::DrawMode drawMode() const override { return store_.drawMode(); }
    std::array<double, draw::kSlotCount> storedPrizeNumbers() const override {
        return store_.prizeNumbers();
    }
    std::array<double, draw::kSlotCount> drawnCounts() const override { return store_.winCounts(); }
    std::error_code addWin(int slot) override { return store_.addWin(slot); }

private:
    const SettingsStore& store_;
};

}  // namespace rotafor::settings
