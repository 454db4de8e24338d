/*
 * Tests for roster import: raw bytes or a file go into importBytes or importFile and come back as
 * an Import holding people, per-row problems, a refusal or a read error. Text cases cover several
 * encodings, separators and line ends, with or without a header. Workbook cases are built with
 * libxlsxwriter, or by hand with minizip, and cover inline and shared strings, merges, formulas,
 * damaged zips and size limits. The kept 名单.csv is checked byte by byte, by its SHA-256 digest and
 * by reading it back; problem rows are 1-based file rows, with the header as row 1.
 */
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>
#include <xlsxwriter.h>

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include "framework/text/gbk.h"
#include "records/roster/roster_file.h"
#include "records/roster/xlsx_sheet.h"
#include "support/temp_dir.h"

namespace rotafor::roster {
namespace {

using testing::TempDir;

// Turns a brace list into a vector, so expected people can be written inline inside a case.
std::vector<Person> people(std::initializer_list<Person> list) {
    return list;
}

// The value stays empty for kinds that carry none, such as EmptyName and UnreadableRow.
Problem problem(ProblemKind kind, std::vector<std::size_t> rows, std::string value = {}) {
    return {kind, std::move(rows), std::move(value)};
}

// Joins every problem's wording, one per line, so a failed comparison shows the problems in
// readable words.
std::string describeAll(const std::vector<Problem>& problems) {
    std::string text;
    for (const Problem& p : problems) {
        text += describe(p) + "\n";
    }
    return text;
}

// --- Text sources ---

struct TextCase {
    const char* what;
    // The file's raw contents in whatever encoding the case uses; it is passed to importBytes
    // under a .csv name.
    std::string bytes;
    std::vector<Person> people;
    std::vector<Problem> problems;
};

// Lets GBK cases be written as UTF-8 source text.
std::string gbk(std::string_view utf8) {
    return text::utf8ToGbk(utf8);
}

TEST(RosterTest, textSourcesGivePeopleAndEveryProblem) {
    // The UTF-8 byte order mark, put in front of cases that say they carry a mark.
    const std::string bom = "\xEF\xBB\xBF";
    // "Unicode text" of a spreadsheet: UTF-16 LE with its mark, tabs, CR LF.
    const std::u16string units = u"\uFEFF杨名\t工号\r\n欧阳明\t7\r\n";
    // Copies the UTF-16 units' raw bytes, two bytes per unit. The first row names 工号 but not 姓名,
    // and the expected result takes it as data, keeping only the first column as the name.
    const std::string utf16(reinterpret_cast<const char*>(units.data()), units.size() * 2);
    // The person lists show which rows do not become people: unreadable rows, nameless rows and
    // empty rows. Rows with duplicates are still kept; for example, 张三 and 李四 both keep 1001.
    const std::vector<TextCase> cases = {
        {"UTF-8 with mark, header",
         bom + "姓名,工号,部门\r\n张三,1001,研发部\r\n李四,1002,市场部\r\n",
         people({{"张三", "1001", "研发部"}, {"李四", "1002", "市场部"}}),
         {}},
        {"GBK saved by a spreadsheet, CR LF, columns in another order, blanks around cells",
         gbk("部门,姓名,工号\r\n研发部, 张三 ,1001\r\n市场部,李四,\r\n"),
         people({{"张三", "1001", "研发部"}, {"李四", "", "市场部"}}),
         {}},
        {"pasted, tab-separated, under a title row",
         "2026 年会名单\n序号\t姓名\t工号\n1\t王五\t7\n2\t赵六\t8\n",
         people({{"王五", "7", ""}, {"赵六", "8", ""}}),
         {}},
        {"no header: the first column is the name",
         "张三,研发部\n李四,市场部\n",
         people({{"张三", "", ""}, {"李四", "", ""}}),
         {}},
        {"one name a line, old Mac line ends",
         "张三\r李四\r",
         people({{"张三", "", ""}, {"李四", "", ""}}),
         {}},
        {"UTF-16 LE with mark, no header",
         utf16,
         people({{"杨名", "", ""}, {"欧阳明", "", ""}}),
         {}},
        {"quoted fields keep their commas and quotes",
         "姓名,工号,部门\n\"张三, 小\",1,\"研发\"\"一\"\"部\"\n",
         people({{"张三, 小", "1", "研发\"一\"部"}}),
         {}},
        {"names outside GBK are kept",
         bom + "姓名\n𠮷田\n李\u4DAE\n",
         people({{"𠮷田", "", ""}, {"李\u4DAE", "", ""}}),
         {}},
        {"every problem, by row",
         "姓名,工号,部门\n"
         "张三,1001,研发部\n"    // 2
         "李四,1001,市场部\n"    // 3: 工号 twice
         "王伟,,研发部\n"        // 4
         ",1005,后勤部\n"        // 5: no name
         "王伟,,市场部\n"        // 6: 王伟 twice, no 工号
         "\"赵六,1006,研发部\n"  // 7: quote left open
         "孙七,1007,\x01\n"      // 8: control character
         "周八,1008,研发部\n"    // 9
         "周八,1009,市场部\n"    // 10: same name, told apart by 工号
         "吴九,,研发部\n"        // 11
         "吴九,1011,市场部\n"    // 12: same name, one without 工号
         ",,\n",                 // 13: an empty row is no problem
         people({{"张三", "1001", "研发部"},
                 {"李四", "1001", "市场部"},
                 {"王伟", "", "研发部"},
                 {"王伟", "", "市场部"},
                 {"周八", "1008", "研发部"},
                 {"周八", "1009", "市场部"},
                 {"吴九", "", "研发部"},
                 {"吴九", "1011", "市场部"}}),
         {problem(ProblemKind::DuplicateId, {2, 3}, "1001"),
          problem(ProblemKind::DuplicateName, {4, 6}, "王伟"), problem(ProblemKind::EmptyName, {5}),
          problem(ProblemKind::UnreadableRow, {7}), problem(ProblemKind::UnreadableRow, {8}),
          problem(ProblemKind::DuplicateName, {11, 12}, "吴九")}},
        {"a line of no encoding in a file with the UTF-8 mark",
         bom + "姓名\n张三\n\xC3\x28\xFF\n李四\n",
         people({{"张三", "", ""}, {"李四", "", ""}}),
         {problem(ProblemKind::UnreadableRow, {3})}},
    };
    // A case with problems is still ok(); problems are reported, and only an empty result is
    // refused.
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Import import = importBytes(c.bytes, "名单.csv");
        EXPECT_TRUE(import.ok()) << import.refusal;
        EXPECT_EQ(import.people, c.people);
        EXPECT_EQ(import.problems, c.problems) << describeAll(import.problems);
    }
}

// Row numbers are shown in the order given, joined by 、.
TEST(RosterTest, problemsAreToldInWords) {
    EXPECT_EQ(describe(problem(ProblemKind::DuplicateId, {3, 17}, "1001")),
              "工号 1001 重复：第 3、17 行");
    EXPECT_EQ(describe(problem(ProblemKind::DuplicateName, {4, 9}, "王伟")),
              "姓名 王伟 重复，且没有工号区分：第 4、9 行");
    EXPECT_EQ(describe(problem(ProblemKind::EmptyName, {5})), "第 5 行没有姓名");
    EXPECT_EQ(describe(problem(ProblemKind::UnreadableRow, {6})), "第 6 行无法读取");
}

TEST(RosterTest, nothingToKeepIsRefused) {
    // Empty input, blank lines only, and a header whose rows all lack a name all leave nobody to
    // keep, so each is refused with a reason.
    for (const char* bytes : {"", "\n\n", "姓名,工号\n,1\n,2\n"}) {
        const Import import = importBytes(bytes, "a.txt");
        EXPECT_FALSE(import.ok()) << bytes;
        EXPECT_FALSE(import.refusal.empty());
    }
}

// 20,000 people with one problem of each kind planted among them; one more person is refused.
std::string bigRoster(std::size_t count) {
    // The header is row 1, so item i lands on row i + 1.
    std::string content = "\xEF\xBB\xBF姓名,工号,部门\r\n";
    for (std::size_t i = 1; i <= count; ++i) {
        const std::size_t row = i + 1;
        if (row == 15000) {
            // Row 15000 reuses E99, the 工号 of row 100 (i = 99), under the name 员工100. That name
            // also sits on row 101 with E100, but the two are told apart by 工号, so only
            // DuplicateId is reported.
            content += "员工100,E99,部门3\r\n";  // 工号 of row 100
        } else if (row == 500 || row == 19000) {
            content += "王伟,,部门5\r\n";
        } else if (row == 700) {
            content += ",E700,部门7\r\n";
        } else if (row == 800) {
            content += "\xFF\xFE\xFD\r\n";
        } else {
            content += "员工" + std::to_string(i) + ",E" + std::to_string(i) + ",部门" +
                       std::to_string(i % 40) + "\r\n";
        }
    }
    return content;
}

TEST(RosterTest, twentyThousandPeopleWithPlantedProblems) {
    const auto started = std::chrono::steady_clock::now();
    // 20,002 data lines, minus the nameless row 700 and the unreadable row 800, give exactly
    // 20,000 people.
    const Import import = importBytes(bigRoster(20'002), "名单.csv");
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(import.ok()) << import.refusal;
    EXPECT_EQ(import.people.size(), 20'000u);
    EXPECT_EQ(import.problems,
              (std::vector<Problem>{problem(ProblemKind::DuplicateId, {100, 15000}, "E99"),
                                    problem(ProblemKind::DuplicateName, {500, 19000}, "王伟"),
                                    problem(ProblemKind::EmptyName, {700}),
                                    problem(ProblemKind::UnreadableRow, {800})}))
        << describeAll(import.problems);
    // The whole import, 20,000 rows plus problem detection, has to finish within five seconds.
    EXPECT_LT(took, std::chrono::seconds(5));

    // One more line gives 20,001 people, and the refusal must name the 20000 limit.
    const Import tooMany = importBytes(bigRoster(20'003), "名单.csv");
    EXPECT_FALSE(tooMany.ok());
    EXPECT_NE(tooMany.refusal.find("20000"), std::string::npos) << tooMany.refusal;
}

// --- The kept file ---

TEST(RosterTest, keptRosterReadsBackAsWritten) {
    TempDir dir;
    const std::vector<Person> kept = {
        {"张三", "1001", "研发部"}, {"𠮷田, \"小\"", "", "市场部"}, {"李四", "007", ""}};
    // writeRoster returns a falsy value on success.
    ASSERT_FALSE(writeRoster(dir.path(), kept));
    const std::string bytes = testing::readFile(dir.file("名单.csv"));
    // The kept file is UTF-8 with a mark and a fixed 姓名,工号,部门 header, ends lines with CR LF,
    // quotes a field holding a comma or a quote, doubles inner quotes, and writes an empty 工号 as
    // an empty field.
    const std::string start =
        "\xEF\xBB\xBF姓名,工号,部门\r\n张三,1001,研发部\r\n\"𠮷田, \"\"小\"\"\",,";
    EXPECT_EQ(bytes.substr(0, start.size()), start);
    // The roster's digest equals SHA-256 of the exact bytes written, so the digest can be checked
    // against the file on disk.
    EXPECT_EQ(rosterDigest(kept), sha256Hex(bytes));
    // Checks sha256Hex itself against the standard test vector for "abc".
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const Import read = readRoster(dir.path());
    EXPECT_TRUE(read.ok());
    // The leading zeros of 007 and the characters outside GBK survive the round trip.
    EXPECT_EQ(read.people, kept);
}

TEST(RosterTest, preparedRosterIsReadWithoutAnImport) {
    TempDir dir;
    // Without a kept file, readRoster reports the missing file as its read error, not as a
    // refusal.
    EXPECT_EQ(readRoster(dir.path()).readError, std::errc::no_such_file_or_directory);
    // A hand-placed file may be GBK, and its columns may come in any order.
    testing::writeFile(dir.file("名单.csv"), gbk("工号,姓名\r\n1,张三\r\n2,李四\r\n"));
    const Import read = readRoster(dir.path());
    EXPECT_TRUE(read.ok());
    EXPECT_EQ(read.people, people({{"张三", "1", ""}, {"李四", "2", ""}}));
}

TEST(RosterTest, aFileThatCannotBeReadIsToldByItsError) {
    TempDir dir;
    // A directory given as the file is reported by its error code, not imported.
    EXPECT_EQ(importFile(dir.path()).readError, std::errc::is_a_directory);
    EXPECT_EQ(importFile(dir.file("没有.xlsx")).readError, std::errc::no_such_file_or_directory);
    testing::writeFile(dir.file("名单.txt"), "姓名\n张三\n");
    const Import import = importFile(dir.file("名单.txt"));
    EXPECT_TRUE(import.ok());
    EXPECT_EQ(import.people, people({{"张三", "", ""}}));
}

// --- Workbooks ---

// A workbook as a spreadsheet user makes one: a merged title, a header, numbers, formulas with
// their results, a department merged down its people, and a second sheet that is not read.
std::string spreadsheetWorkbook(const TempDir& dir, bool inlineStrings) {
    // In libxlsxwriter's constant_memory mode, strings are written inline instead of into a shared
    // strings part, so both string paths get exercised.
    const std::string path = dir.file(inlineStrings ? "inline.xlsx" : "shared.xlsx");
    lxw_workbook_options options{};
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "名单");
    lxw_worksheet* other = workbook_add_worksheet(book, "奖品");
    // Rows and columns are zero-based, so index 0 is spreadsheet row 1: a merged title above the
    // header on row 2.
    worksheet_merge_range(sheet, 0, 0, 0, 3, "2026 年会抽奖名单", nullptr);
    const char* header[] = {"序号", "姓名", "工号", "部门"};
    for (lxw_col_t c = 0; c < 4; ++c) {
        worksheet_write_string(sheet, 1, c, header[c], nullptr);
    }
    worksheet_write_number(sheet, 2, 0, 1, nullptr);
    worksheet_write_string(sheet, 2, 1, "张三", nullptr);
    worksheet_write_number(sheet, 2, 2, 1001, nullptr);
    // The department is merged over D3:D5; the expected people show the value spread down to rows
    // 4 and 5.
    worksheet_merge_range(sheet, 2, 3, 4, 3, "研发部", nullptr);
    worksheet_write_number(sheet, 3, 0, 2, nullptr);
    // Formula cells carry cached results, and the importer keeps those stored results.
    worksheet_write_formula_str(sheet, 3, 1, "=\"李\"&\"四\"", nullptr, "李四");
    worksheet_write_formula_num(sheet, 3, 2, "=C3+1", nullptr, 1002);
    worksheet_write_number(sheet, 4, 0, 3, nullptr);
    worksheet_write_string(sheet, 4, 1, "𠮷田", nullptr);
    // Written as text, so 00123 keeps its leading zeros.
    worksheet_write_string(sheet, 4, 2, "00123", nullptr);
    worksheet_write_number(sheet, 5, 0, 4, nullptr);
    // Row 6 has no name, which gives EmptyName at row 6.
    worksheet_write_number(sheet, 5, 2, 1004, nullptr);
    worksheet_write_string(sheet, 5, 3, "市场部", nullptr);
    worksheet_write_number(sheet, 6, 0, 5, nullptr);
    worksheet_write_string(sheet, 6, 1, "张三", nullptr);
    // Row 7 repeats row 3's 工号 1001, giving DuplicateId at rows 3 and 7.
    worksheet_write_number(sheet, 6, 2, 1001, nullptr);
    worksheet_write_string(sheet, 6, 3, "市场部", nullptr);
    worksheet_write_string(other, 0, 0, "姓名", nullptr);
    worksheet_write_string(other, 1, 0, "不是名单", nullptr);
    EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
    return testing::readFile(path);
}

TEST(RosterTest, workbookFromASpreadsheet) {
    TempDir dir;
    for (const bool inlineStrings : {false, true}) {
        SCOPED_TRACE(inlineStrings ? "inline strings" : "shared strings");
        const std::string bytes = spreadsheetWorkbook(dir, inlineStrings);
        // An xlsx file is a zip archive, so it starts with the PK signature.
        ASSERT_EQ(bytes.substr(0, 2), "PK");
        const Import import = importBytes(bytes, "名单.xlsx");
        ASSERT_TRUE(import.ok()) << import.refusal;
        // The header is found on row 2, below the merged title; the 序号 column is ignored.
        EXPECT_TRUE(import.headerFound);
        EXPECT_EQ(import.people, people({{"张三", "1001", "研发部"},
                                         {"李四", "1002", "研发部"},
                                         {"𠮷田", "00123", "研发部"},
                                         {"张三", "1001", "市场部"}}));
        EXPECT_EQ(import.problems,
                  (std::vector<Problem>{problem(ProblemKind::DuplicateId, {3, 7}, "1001"),
                                        problem(ProblemKind::EmptyName, {6})}))
            << describeAll(import.problems);
    }
}

struct ZipEntry {
    std::string name;
    std::string content;
    enum { Deflated, StoredWithWrongCrc, BrokenDeflate } how = Deflated;
};

std::string makeZip(const TempDir& dir, const std::vector<ZipEntry>& entries) {
    const std::string path = dir.file("made.zip");
    zipFile zip = zipOpen64(path.c_str(), 0);
    EXPECT_NE(zip, nullptr);
    for (const ZipEntry& e : entries) {
        // In raw mode, minizip writes the bytes as given and takes the sizes and CRC from
        // zipCloseFileInZipRaw.
        const bool raw = e.how != ZipEntry::Deflated;
        // Method 0 is stored (no compression); broken entries are still marked as deflated.
        const int method = e.how == ZipEntry::StoredWithWrongCrc ? 0 : Z_DEFLATED;
        EXPECT_EQ(zipOpenNewFileInZip2(zip, e.name.c_str(), nullptr, nullptr, 0, nullptr, 0,
                                       nullptr, method, Z_DEFAULT_COMPRESSION, raw ? 1 : 0),
                  ZIP_OK);
        const std::string data =
            e.how == ZipEntry::BrokenDeflate ? std::string(64, '\xFF') : e.content;
        zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size()));
        if (raw) {
            // Records the content's length as the uncompressed size, and a fixed CRC instead of
            // one computed from the content.
            zipCloseFileInZipRaw(zip, e.content.size(), 0x12345678);
        } else {
            zipCloseFileInZip(zip);
        }
    }
    zipClose(zip, nullptr);
    return testing::readFile(path);
}

// One target is relative to xl/ and one is absolute, so both forms have to resolve.
const std::string kRelations =
    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
    "relationships\"><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Target=\"/xl/worksheets/sheet2.xml\"/></Relationships>";
// The first sheet in the tab order is sheet2.xml.
const std::string kBook =
    "<?xml version=\"1.0\"?><workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/"
    "2006/relationships\"><sheets><sheet name=\"名单\" sheetId=\"2\" r:id=\"rId2\"/>"
    "<sheet name=\"旧\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
// Index 0 is 姓名 and index 1 is 工号. Index 2 is split into runs that must join to 欧阳明, while its
// phonetic rPh text is left out.
const std::string kStrings =
    "<?xml version=\"1.0\"?><sst><si><t>姓名</t></si><si><t>工号</t></si>"
    "<si><r><t>欧阳</t></r><r><t>明</t></r><rPh sb=\"0\" eb=\"2\"><t>オウヨウ</t></rPh></si></sst>";
// Wraps row XML in a minimal worksheet document.
std::string sheetXml(const std::string& rows) {
    return "<?xml version=\"1.0\"?><worksheet><sheetData>" + rows + "</sheetData></worksheet>";
}

TEST(RosterTest, handWrittenWorkbookParts) {
    TempDir dir;
    // sheet1 holds the 旧 sheet; its 旧表的人 must not appear, because only the first sheet in tab
    // order is read.
    const std::string bytes = makeZip(
        dir,
        {{"xl/workbook.xml", kBook},
         {"xl/_rels/workbook.xml.rels", kRelations},
         {"xl/sharedStrings.xml", kStrings},
         {"xl/worksheets/sheet1.xml",
          sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
                   "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>旧表的人</t></is></c></row>")},
         {"xl/worksheets/sheet2.xml",
          sheetXml(
              "<row r=\"1\"><c r=\"B1\" t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c></row>"
              "<row r=\"3\"><c r=\"B3\" t=\"s\"><v>2</v></c><c r=\"C3\"><v>1.001E3</v></c></row>"
              "<row><c r=\"B4\" t=\"e\"><v>#N/A</v></c><c r=\"C4\"><v>2.5</v></c></row>"
              "<row r=\"5\"><c r=\"B5\" t=\"s\"><v>99</v></c></row>"
              "<row r=\"6\"><c r=\"B6\" t=\"inlineStr\"><is><t>王&#10;五</t></is></c></row>")}});
    const Import import = importBytes(bytes, "x.xlsx");
    ASSERT_TRUE(import.ok()) << import.refusal;
    // Row 1's second cell has no r, so it falls in column C. Row 3's 1.001E3 reads as 1001. A
    // newline inside 王五 becomes a space.
    EXPECT_EQ(import.people, people({{"欧阳明", "1001", ""}, {"王 五", "", ""}}));
    // The row without r follows row 3, so it is row 4: an error cell as the name gives EmptyName.
    // Row 5 points at shared string 99 of only three, which makes it unreadable.
    EXPECT_EQ(import.problems, (std::vector<Problem>{problem(ProblemKind::EmptyName, {4}),
                                                     problem(ProblemKind::UnreadableRow, {5})}))
        << describeAll(import.problems);
}

TEST(RosterTest, damagedWorkbooksAreRefusedInWords) {
    TempDir dir;
    const std::string good = spreadsheetWorkbook(dir, false);
    const std::string sheet =
        sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>姓名</t></is></c></row>");
    struct Case {
        const char* what;
        std::string bytes;
        std::string reason;  // a part of the refusal
    };
    // Each case checks that the refusal contains its reason, so a wording change must keep these
    // fragments.
    const std::vector<Case> cases = {
        {"empty file named .xlsx", "", "无法作为压缩包打开"},
        {"text named .xlsx", "姓名\n张三\n", "无法作为压缩包打开"},
        {"first half of a workbook", good.substr(0, good.size() / 2), "无法作为压缩包打开"},
        {"old .xls", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(100, '\0'), ".xls"},
        {"a sheet that does not inflate",
         makeZip(dir, {{"xl/worksheets/sheet1.xml", sheet, ZipEntry::BrokenDeflate}}), "无法解压"},
        {"a sheet whose check sum is wrong",
         makeZip(dir, {{"xl/worksheets/sheet1.xml", sheet, ZipEntry::StoredWithWrongCrc}}),
         "无法解压"},
        {"shared strings whose check sum is wrong",
         makeZip(dir, {{"xl/sharedStrings.xml", kStrings, ZipEntry::StoredWithWrongCrc},
                       {"xl/worksheets/sheet1.xml", sheet}}),
         "sharedStrings.xml 无法解压"},
        {"a sheet cut in the middle of its XML",
         makeZip(dir, {{"xl/worksheets/sheet1.xml", sheet.substr(0, sheet.size() - 30)}}),
         "格式不对"},
        {"no sheet", makeZip(dir, {{"xl/workbook.xml", kBook}}), "没有工作表"},
        {"a sheet that unpacks beyond 64 MB",
         makeZip(dir,
                 {{"xl/worksheets/sheet1.xml", sheet + std::string(std::size_t{65} << 20, ' ')}}),
         "超过 64 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Import import = importBytes(c.bytes, "名单.xlsx");
        EXPECT_FALSE(import.ok());
        EXPECT_NE(import.refusal.find(c.reason), std::string::npos) << import.refusal;
        // A refused workbook yields no people at all, not the rows read before the failure.
        EXPECT_TRUE(import.people.empty());
    }
}

}  // namespace
}  // namespace rotafor::roster
