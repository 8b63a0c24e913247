/*
 * Writes a table into an Excel workbook with libxlsxwriter in constant-memory mode.
 * writeXlsxWorkbook checks the worksheet limits and opens the workbook, then hands each cell to a
 * SheetWriter. SheetWriter creates the bold and date formats once and turns each value alternative
 * into a typed worksheet write. Each library error code goes through check and becomes an Error.
 */
#include "table/xlsx_export.h"

#include "util/error.h"
#include "util/utf8.h"

#include <cmath>
#include <xlsxwriter.h>

namespace tessix {

namespace {

// Excel counts days from 1900-01-00 and holds a 1900-02-29 that never was: from 1900-03-01 on its serial
// number equals our day count, before that it is one less. It has no date before 1900-01-01.
constexpr DateValue kFirstExcelDay = 2;                     // 1900-01-01
// Days 2 to 60 get serial day − 1, so day 2 becomes serial 1 (1900-01-01) and day 60 becomes
// serial 59. From day 61 on, the serial is the day itself.
constexpr DateValue kFirstAlignedDay = 61;                  // 1900-03-01
// A double holds every integer of smaller magnitude exactly.
constexpr double kLargestExactInteger = 9007199254740992.0; // 2^53

// Deleter for the unique_ptr, so a workbook is still closed when an exception leaves
// writeXlsxWorkbook.
struct WorkbookCloser {
    void operator()(lxw_workbook* workbook) const {
        if (workbook)
            workbook_close(workbook);
    }
};

void check(lxw_error error) {
    if (error != LXW_NO_ERROR)
        throw Error(std::string("Excel workbook: ") + lxw_strerror(error));
}

// The byte size is an upper bound on the character count, so a text of at most the limit in bytes
// is returned whole. Otherwise the loop walks UTF-8 characters, stops after the limit or at the
// end, and cuts on a character boundary.
std::string_view cutToCellLimit(std::string_view text) {
    if (text.size() <= kXlsxCellTextLimit)
        return text;
    size_t bytes = 0;
    for (size_t characters = 0; characters < kXlsxCellTextLimit && bytes < text.size(); ++characters)
        bytes += decodeUtf8Char(text.substr(bytes)).length;
    return text.substr(0, bytes);
}

// Writes one table's cells; knows the formats of the workbook.
class SheetWriter {
public:
    SheetWriter(lxw_workbook* workbook, lxw_worksheet* sheet) : m_sheet(sheet) {
        m_bold = workbook_add_format(workbook);
        format_set_bold(m_bold);
        m_date = workbook_add_format(workbook);
        format_set_num_format(m_date, "yyyy-mm-dd");
        m_dateTime = workbook_add_format(workbook);
        format_set_num_format(m_dateTime, "yyyy-mm-dd hh:mm:ss");
    }

    // Writes the names into row 0 and freezes the panes below it. A width that is past the
    // vector's end or not positive leaves that column at the default width.
    void header(const std::vector<Column>& columns, const std::vector<int>& widths) {
        for (size_t i = 0; i < columns.size(); ++i) {
            text(0, i, columns[i].name, m_bold);
            if (i < widths.size() && widths[i] > 0)
                check(worksheet_set_column_pixels(m_sheet, lxw_col_t(i), lxw_col_t(i), uint32_t(widths[i]),
                                                  nullptr));
        }
        worksheet_freeze_panes(m_sheet, 1, 0);
    }

    // Dispatches on the value's alternative. int32 and double go in as numbers; int64 goes through
    // integer; Decimal goes in as scaled() divided by 10000; date-times go through dateTime. Any
    // other alternative, NULL included, leaves the cell empty.
    void cell(lxw_row_t row, size_t column, const Value& value) {
        if (const auto* string = std::get_if<std::string>(&value))
            text(row, column, *string, nullptr);
        else if (const auto* number = std::get_if<std::int32_t>(&value))
            this->number(row, column, *number);
        else if (const auto* number = std::get_if<std::int64_t>(&value))
            integer(row, column, *number);
        else if (const auto* flag = std::get_if<bool>(&value))
            check(worksheet_write_boolean(m_sheet, row, lxw_col_t(column), *flag, nullptr));
        else if (const auto* number = std::get_if<double>(&value))
            this->number(row, column, *number);
        else if (const auto* decimal = std::get_if<Decimal>(&value))
            this->number(row, column, double(decimal->scaled()) / 10000.0);
        else if (const auto* date = std::get_if<DateTimeCell>(&value))
            dateTime(row, column, date->days);
    }

private:
    // The cut text is copied into a std::string because the library takes a NUL-terminated string,
    // and a string_view need not end in one.
    void text(lxw_row_t row, size_t column, std::string_view value, lxw_format* format) {
        const std::string cut(cutToCellLimit(value));
        check(worksheet_write_string(m_sheet, row, lxw_col_t(column), cut.c_str(), format));
    }

    void number(lxw_row_t row, size_t column, double value) {
        check(worksheet_write_number(m_sheet, row, lxw_col_t(column), value, nullptr));
    }

    // Example: 2^53 + 1 is not below the limit, so it goes in as the text "9007199254740993".
    void integer(lxw_row_t row, size_t column, std::int64_t value) {
        if (std::fabs(double(value)) < kLargestExactInteger)
            number(row, column, double(value));
        else
            text(row, column, std::to_string(value), nullptr);
    }

    void dateTime(lxw_row_t row, size_t column, DateValue days) {
        // These days have no Excel serial number, so they go in as formatted text.
        if (days < kFirstExcelDay) {
            text(row, column, formatDateTime(days, "yyyy-mm-dd hh:nn:ss.zzz"), nullptr);
            return;
        }
        const double serial = days < kFirstAlignedDay ? days - 1 : days;
        // A whole day count has no time of day, so it gets the date-only format.
        lxw_format* format = days == std::floor(days) ? m_date : m_dateTime;
        check(worksheet_write_number(m_sheet, row, lxw_col_t(column), serial, format));
    }

    lxw_worksheet* m_sheet;
    lxw_format* m_bold;
    lxw_format* m_date;
    lxw_format* m_dateTime;
};

} // namespace

void writeXlsxWorkbook(const Table& table, const std::filesystem::path& file,
                       const std::vector<int>& columnPixelWidths) {
    // Row 0 holds the header, so the data needs rowCount + 1 rows; hence >= here.
    if (table.rowCount() >= LXW_ROW_MAX)
        throw Error("Excel workbook: " + std::to_string(table.rowCount()) +
                    " rows do not fit into a worksheet of " + std::to_string(LXW_ROW_MAX - 1) + " data rows");
    if (table.columnCount() > LXW_COL_MAX)
        throw Error("Excel workbook: " + std::to_string(table.columnCount()) +
                    " columns do not fit into a worksheet of " + std::to_string(LXW_COL_MAX));
    // Rows go out as they are written, in order, which keeps the memory flat for large tables.
    lxw_workbook_options options{};
    // In constant-memory mode each row is flushed once a later row starts. Cells must therefore go
    // in by increasing row, as the header and the loop below do.
    options.constant_memory = LXW_TRUE;
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(workbook_new_opt(file.c_str(), &options));
    if (!workbook)
        throw Error("Excel workbook: cannot create " + file.string());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook.get(), nullptr);
    if (!sheet)
        throw Error("Excel workbook: cannot add a worksheet");
    SheetWriter writer(workbook.get(), sheet);
    writer.header(table.columns(), columnPixelWidths);
    lxw_row_t row = 1;
    for (const Row& tableRow : table.rows()) {
        for (size_t i = 0; i < tableRow.values.size(); ++i)
            writer.cell(row, i, tableRow.values[i]);
        ++row;
    }
    // The pointer is released first so the deleter does not close the workbook a second time. The
    // close writes the file, and its error is checked.
    check(workbook_close(workbook.release()));
}

} // namespace tessix
