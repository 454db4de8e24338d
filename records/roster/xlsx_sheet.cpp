/*
 * Reads the first worksheet of an XLSX workbook held in memory into SourceRows, and hashes bytes
 * for rosterDigest. minizip reads the zip through callbacks over a MemoryFile, so nothing touches
 * the disk, and Workbook wraps the zip handle and extracts entries by name under a size limit.
 * readFirstSheet() finds the first sheet's path through workbook.xml and its relationships, then
 * loads the shared strings. It streams the sheet XML, placing each cell by its reference into a
 * map of rows. Finally it copies each merged range's first value into the empty cells under it.
 * Any damage or exceeded limit sets `refusal`, which each step checks before the next.
 */
#include "records/roster/xlsx_sheet.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

#include <QByteArray>
#include <QCryptographicHash>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

namespace rotafor::roster {

namespace {

// No part of a workbook of 20,000 people comes near these.
constexpr std::size_t kEntryLimit = std::size_t{64} << 20;
// kColumnLimit drops cells from column 257 on. kRowLimit, kMergeLimit and kMergeFillLimit bound
// the rows kept, the merges read and the cells a fill may visit.
constexpr std::size_t kColumnLimit = 256;
constexpr std::size_t kRowLimit = 200'000;
constexpr std::size_t kMergeLimit = 100'000;
constexpr std::size_t kMergeFillLimit = 10'000'000;

// --- The workbook's bytes as a file for minizip ---

struct MemoryFile {
    std::string_view bytes;
    ZPOS64_T position = 0;
};

// The file name is ignored, and the MemoryFile passed as `opaque` becomes the stream that every
// other callback receives. Write mode is refused by returning null.
voidpf ZCALLBACK memoryOpen(voidpf opaque, const void*, int mode) {
    return (mode & ZLIB_FILEFUNC_MODE_WRITE) ? nullptr : opaque;
}

uLong ZCALLBACK memoryRead(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* file = static_cast<MemoryFile*>(stream);
    // Clamps to the bytes left, so a read at or past the end copies and returns 0.
    const ZPOS64_T left =
        file->position < file->bytes.size() ? file->bytes.size() - file->position : 0;
    const uLong count = static_cast<uLong>(std::min<ZPOS64_T>(left, size));
    std::memcpy(buffer, file->bytes.data() + file->position, count);
    file->position += count;
    return count;
}

uLong ZCALLBACK memoryWrite(voidpf, voidpf, const void*, uLong) {
    return 0;
}

ZPOS64_T ZCALLBACK memoryTell(voidpf, voidpf stream) {
    return static_cast<MemoryFile*>(stream)->position;
}

long ZCALLBACK memorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* file = static_cast<MemoryFile*>(stream);
    ZPOS64_T base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
        base = file->position;
    } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
        base = file->bytes.size();
    }
    // Rejects a target past the end without computing base + offset, so the check cannot overflow.
    // With 100 bytes, SEEK_END with offset 0 lands on 100, while offset 1 fails. Any origin other
    // than CUR and END counts from 0.
    if (offset > file->bytes.size() || base > file->bytes.size() - offset) {
        return -1;
    }
    file->position = base + offset;
    return 0;
}

int ZCALLBACK memoryClose(voidpf, voidpf) {
    return 0;
}
int ZCALLBACK memoryError(voidpf, voidpf) {
    return 0;
}

class Workbook {
public:
    explicit Workbook(std::string_view bytes) : file_{bytes} {
        zlib_filefunc64_def functions{};
        functions.zopen64_file = memoryOpen;
        functions.zread_file = memoryRead;
        functions.zwrite_file = memoryWrite;
        functions.ztell64_file = memoryTell;
        functions.zseek64_file = memorySeek;
        functions.zclose_file = memoryClose;
        functions.zerror_file = memoryError;
        // The callbacks reach this object's file_ through this pointer, which is why copying is
        // deleted. A copy would read through the original's MemoryFile and close the same handle a
        // second time.
        functions.opaque = &file_;
        // zip_ stays null when the bytes are not a readable zip. readFirstSheet checks opened()
        // before calling entry().
        zip_ = unzOpen2_64("workbook", &functions);
    }
    ~Workbook() {
        if (zip_ != nullptr) {
            unzClose(zip_);
        }
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    bool opened() const { return zip_ != nullptr; }

    // The entry's bytes; nothing when it is missing. A damaged entry gives `refusal`.
    std::optional<QByteArray> entry(const std::string& name, std::string& refusal) {
        // The third argument asks for a case-sensitive name match. A missing entry returns nothing
        // and leaves `refusal` untouched, so callers tell a missing part from a damaged one by
        // whether `refusal` is set.
        if (unzLocateFile(zip_, name.c_str(), 1) != UNZ_OK) {
            return std::nullopt;
        }
        const std::string damaged = "XLSX 文件已损坏：其中的 " + name + " 无法解压";
        if (unzOpenCurrentFile(zip_) != UNZ_OK) {
            refusal = damaged;
            return std::nullopt;
        }
        QByteArray data;
        char buffer[65536];
        int count = 0;
        // Reads in 64 KiB chunks, and stops before appending any chunk that would take the total
        // past kEntryLimit.
        while ((count = unzReadCurrentFile(zip_, buffer, sizeof buffer)) > 0) {
            if (static_cast<std::size_t>(data.size()) + static_cast<std::size_t>(count) >
                kEntryLimit) {
                unzCloseCurrentFile(zip_);
                refusal = "XLSX 文件太大：其中的 " + name + " 解压后超过 64 MB";
                return std::nullopt;
            }
            data.append(buffer, count);
        }
        // A negative count is a read error that ended the loop; a failed close also counts as
        // damage.
        if (unzCloseCurrentFile(zip_) != UNZ_OK || count < 0) {
            refusal = damaged;
            return std::nullopt;
        }
        return data;
    }

private:
    MemoryFile file_;
    unzFile zip_ = nullptr;
};

// --- The parts of the workbook ---

std::string xmlFault(const std::string& name, const QXmlStreamReader& xml) {
    return "XLSX 文件已损坏：其中的 " + name + " 第 " + std::to_string(xml.lineNumber()) +
           " 行格式不对";
}

// The text of the <t> elements inside the current element (a shared string or an inline
// string), leaving out the phonetic runs (<rPh>).
QString runText(QXmlStreamReader& xml) {
    QString text;
    const auto end = xml.name().toString();
    // `end` holds the starting element's name, so reading stops at its closing tag. `phonetic`
    // counts the open <rPh> elements, so <t> text inside them is skipped, even when nested.
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh") {
                ++phonetic;
            } else if (xml.name() == u"t" && phonetic == 0) {
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh") {
                --phonetic;
            } else if (xml.name() == end) {
                break;
            }
        }
    }
    return text;
}

std::string firstSheetPath(Workbook& workbook, std::string& refusal) {
    const std::string fallback = "xl/worksheets/sheet1.xml";
    const auto book = workbook.entry("xl/workbook.xml", refusal);
    const auto relations = workbook.entry("xl/_rels/workbook.xml.rels", refusal);
    // Missing parts fall back to sheet1.xml. A damaged part has already set `refusal`, which the
    // caller checks before using the path.
    if (!book || !relations) {
        return fallback;
    }
    QString id;
    QXmlStreamReader xml(*book);
    while (!xml.atEnd() && id.isEmpty()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"sheet") {
            for (const auto& attribute : xml.attributes()) {
                // Qt's attribute name() is the local name, so this matches the r:id reference of
                // the first <sheet> and not sheetId. The loop ends at the first sheet that has
                // one.
                if (attribute.name() == u"id") {
                    id = attribute.value().toString();
                }
            }
        }
    }
    QXmlStreamReader links(*relations);
    while (!links.atEnd() && !id.isEmpty()) {
        if (links.readNext() == QXmlStreamReader::StartElement && links.name() == u"Relationship" &&
            links.attributes().value("Id") == id) {
            const QString target = links.attributes().value("Target").toString();
            if (target.isEmpty()) {
                break;
            }
            // A target starting with / counts from the package root; any other target is relative
            // to xl/, so "worksheets/sheet3.xml" becomes "xl/worksheets/sheet3.xml".
            return target.startsWith('/') ? target.mid(1).toStdString()
                                          : "xl/" + target.toStdString();
        }
    }
    // Also reached when no relationship matches or the workbook names no sheet id.
    return fallback;
}

std::optional<std::vector<std::string>> sharedStrings(Workbook& workbook, std::string& refusal) {
    const std::string name = "xl/sharedStrings.xml";
    std::vector<std::string> strings;
    const auto data = workbook.entry(name, refusal);
    // A workbook without sharedStrings.xml gets an empty list rather than a refusal; only a
    // damaged part stops the reading.
    if (!data) {
        return refusal.empty() ? std::optional(strings) : std::nullopt;
    }
    QXmlStreamReader xml(*data);
    while (!xml.atEnd()) {
        // One entry per <si>, in document order, so the index that a cell of type s stores picks
        // its string.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si") {
            strings.push_back(runText(xml).toStdString());
        }
    }
    if (xml.hasError()) {
        refusal = xmlFault(name, xml);
        return std::nullopt;
    }
    return strings;
}

// "B12" -> column 1, row 12; nothing when the reference is not one.
bool parseReference(QStringView reference, std::size_t& column, std::size_t& row) {
    // Letters are read as bijective base 26 and then made zero-based. "B12" gives 2, then column
    // 1; "AA1" gives 1·26+1 = 27, then 26. At most three letters are taken, and the rest must be a
    // whole nonzero row number, so "A0", "12" and "ABCD1" all fail.
    std::size_t i = 0;
    std::size_t letters = 0;
    column = 0;
    for (; i < static_cast<std::size_t>(reference.size()) && reference[i].isUpper() && letters < 3;
         ++i, ++letters) {
        column = column * 26 + static_cast<std::size_t>(reference[i].unicode() - u'A' + 1);
    }
    bool ok = false;
    row = reference.mid(static_cast<qsizetype>(i)).toULongLong(&ok);
    if (letters == 0 || !ok || row == 0) {
        return false;
    }
    --column;
    return true;
}

// A number as the sheet shows it in a plain cell: 1001 rather than 1001.0 or 1.001E3.
std::string numberText(const QString& stored) {
    const std::string text = stored.trimmed().toStdString();
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Only a complete, finite, whole value below 1e15 in magnitude is rewritten. In that range a
    // double holds every integer exactly and long long cannot overflow. "1001.0" and "1.001E3"
    // give "1001", while "1.5" or non-numeric text is returned trimmed.
    if (error == std::errc() && end == text.data() + text.size() && std::isfinite(value) &&
        value == std::trunc(value) && std::fabs(value) < 1e15) {
        return std::to_string(static_cast<long long>(value));
    }
    return text;
}

struct Merge {
    // Columns are zero-based and rows one-based, as parseReference gives them.
    std::size_t firstColumn, firstRow, lastColumn, lastRow;
};

}  // namespace

std::string sha256Hex(std::string_view bytes) {
    // QByteArray::toHex gives lower-case digits.
    return QCryptographicHash::hash(
               QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
               QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

SheetReading readFirstSheet(std::string_view workbookBytes) {
    SheetReading reading;
    Workbook workbook(workbookBytes);
    if (!workbook.opened()) {
        reading.refusal = "不是 XLSX 文件，或文件已损坏：无法作为压缩包打开";
        return reading;
    }
    const std::string sheetName = firstSheetPath(workbook, reading.refusal);
    if (!reading.refusal.empty()) {
        return reading;
    }
    const auto strings = sharedStrings(workbook, reading.refusal);
    if (!strings) {
        return reading;
    }
    const auto sheet = workbook.entry(sheetName, reading.refusal);
    if (!sheet) {
        if (reading.refusal.empty()) {
            reading.refusal = "XLSX 文件里没有工作表（缺少 " + sheetName + "）";
        }
        return reading;
    }

    // Keyed by row number, so rows come out ascending whatever order the XML lists them in, and
    // two <row> elements with one number share a SourceRow.
    std::map<std::size_t, SourceRow> rows;
    std::vector<Merge> merges;
    QXmlStreamReader xml(*sheet);
    std::size_t rowNumber = 0;
    std::size_t column = 0;
    while (!xml.atEnd() && reading.refusal.empty()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        if (xml.name() == u"row") {
            bool ok = false;
            const std::size_t given = xml.attributes().value("r").toULongLong(&ok);
            // A row without a usable r attribute follows the previous one.
            rowNumber = ok && given > 0 ? given : rowNumber + 1;
            // The largest size_t wraps to 0 on ++column, so the first cell without a reference
            // lands in column 0, and each later one takes the next column.
            column = std::size_t(-1);
        } else if (xml.name() == u"c") {
            const auto attributes = xml.attributes();
            const QString type = attributes.value("t").toString();
            std::size_t refColumn = 0;
            std::size_t refRow = 0;
            // A cell's own reference overrides both the current row and the current column.
            if (parseReference(attributes.value("r"), refColumn, refRow)) {
                column = refColumn;
                rowNumber = refRow;
            } else {
                ++column;
            }
            QString value;
            QString inlineText;
            bool hasValue = false;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == u"v") {
                    value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                    hasValue = true;
                } else if (xml.isStartElement() && xml.name() == u"is") {
                    inlineText = runText(xml);
                } else if (xml.isEndElement() && xml.name() == u"c") {
                    break;
                }
            }
            // The cell's children are read before this check, so a skipped cell still leaves the
            // reader past its </c>. Cells before any row and cells past kColumnLimit are dropped.
            if (rowNumber == 0 || column >= kColumnLimit) {
                continue;
            }
            SourceRow& row = rows[rowNumber];
            row.number = rowNumber;
            // The row is inserted before the check, so the refusal comes once the map holds
            // 200,001 rows.
            if (rows.size() > kRowLimit) {
                reading.refusal = "工作表的行数太多（超过 " + std::to_string(kRowLimit) + " 行）";
                break;
            }
            std::string text;
            if (type == u"inlineStr") {
                text = inlineText.toStdString();
            } else if (type == u"s") {
                bool ok = false;
                const std::size_t index = value.trimmed().toULongLong(&ok);
                // A shared-string cell with no value, a non-number or an index past the list marks
                // the whole row unreadable instead of guessing its text.
                if (!hasValue || !ok || index >= strings->size()) {
                    row.unreadable = true;
                    continue;
                }
                text = (*strings)[index];
            } else if (type == u"str" || type == u"d") {
                text = value.toStdString();
            } else if (type == u"b") {
                text = value.trimmed() == u"1" ? "TRUE" : "FALSE";
            } else if (type == u"e") {
                text.clear();  // #N/A and the like name nobody
            } else {
                text = numberText(value);
            }
            if (row.cells.size() <= column) {
                row.cells.resize(column + 1);
            }
            row.cells[column] = std::move(text);
        } else if (xml.name() == u"mergeCell" && merges.size() < kMergeLimit) {
            const QString ref = xml.attributes().value("ref").toString();
            const auto parts = ref.split(':');
            Merge merge{};
            // A range is kept only with two valid references in order, starting inside the column
            // limit. A lastColumn beyond the limit is clipped when filling.
            if (parts.size() == 2 && parseReference(parts[0], merge.firstColumn, merge.firstRow) &&
                parseReference(parts[1], merge.lastColumn, merge.lastRow) &&
                merge.firstColumn <= merge.lastColumn && merge.firstRow <= merge.lastRow &&
                merge.firstColumn < kColumnLimit) {
                merges.push_back(merge);
            }
        }
    }
    if (reading.refusal.empty() && xml.hasError()) {
        reading.refusal = xmlFault(sheetName, xml);
    }
    if (!reading.refusal.empty()) {
        return reading;
    }

    // A merged range shows its first cell's value over all of it: a department merged down
    // its people belongs to each of them.
    std::size_t filled = 0;
    // Stops starting new merges once `filled` passes kMergeFillLimit; a merge already begun runs
    // to its end. Every cell visited counts, filled or not.
    for (const Merge& merge : merges) {
        if (filled > kMergeFillLimit) {
            break;
        }
        const auto top = rows.find(merge.firstRow);
        if (top == rows.end() || merge.firstColumn >= top->second.cells.size()) {
            continue;
        }
        const std::string value = top->second.cells[merge.firstColumn];
        const std::size_t lastColumn = std::min(merge.lastColumn, kColumnLimit - 1);
        // Walks only the rows the map holds between firstRow and lastRow; rows absent from the XML
        // are not created. Only empty cells take the value, so a department in C2 merged over
        // C2:C4 fills empty C3 and C4 and leaves any text already there.
        for (auto it = top; it != rows.end() && it->first <= merge.lastRow; ++it) {
            auto& cells = it->second.cells;
            if (cells.size() <= lastColumn) {
                cells.resize(lastColumn + 1);
            }
            for (std::size_t c = merge.firstColumn; c <= lastColumn; ++c, ++filled) {
                if (cells[c].empty()) {
                    cells[c] = value;
                }
            }
        }
    }
    reading.rows.reserve(rows.size());
    for (auto& [number, row] : rows) {
        // Clearing the cells keeps the SourceRow rule that an unreadable row has no cells.
        if (row.unreadable) {
            row.cells.clear();
        }
        reading.rows.push_back(std::move(row));
    }
    return reading;
}

}  // namespace rotafor::roster
