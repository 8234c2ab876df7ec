// Evaluating a cell's formula from its BIFF8 token stream, as Excel would on opening the file.
#pragma once

#include "platform/workbook/workbook.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform::formula {

// Error codes as BIFF stores them.
enum ErrorCode : uint8_t {
    kNull = 0x00,
    kDiv0 = 0x07,
    kValue = 0x0F,
    kRef = 0x17,
    kName = 0x1D,
    kNum = 0x24,
    kNA = 0x2A,
};

struct Value {
    enum Type : uint8_t {
        Empty,
        Number,
        Text,
        Bool,
        Error,
        // Beyond the evaluator (a function it lacks, a volatile or external reference, a circle): the cell
        // keeps the result stored in the file, and so does every formula that depends on it.
        Unsupported,
    };
    Type type = Empty;
    uint8_t error = 0; // Error: the code; Bool: 0 or 1
    double number = 0;
    QString text;

    static Value num(double d) { return {Number, 0, d, {}}; }
    static Value str(QString s) { return {Text, 0, 0, std::move(s)}; }
    static Value boolean(bool b) { return {Bool, uint8_t(b), 0, {}}; }
    static Value err(uint8_t code) { return {Error, code, 0, {}}; }
    static Value unsupported() { return {Unsupported, 0, 0, {}}; }
};

// What a formula can see of its workbook. Rows and columns count from 0.
class Cells {
  public:
    virtual ~Cells() = default;
    // The value of a cell, a formula in it evaluated; Empty for a cell without a value.
    virtual Value value(int sheet, int row, int column) = 0;
    // Every cell with a value inside the rectangle, row by row; visit returns false to stop early.
    virtual void forEach(int sheet, int row1, int column1, int row2, int column2,
                         const std::function<bool(const Value&)>& visit) = 0;
    // The worksheet that an EXTERNSHEET entry names; -1 when it names anything else (another file, several
    // sheets); -2 for a deleted sheet.
    virtual int sheetOfReference(int index) = 0;
    // Counts work done; false once the evaluation has done more than any sound formula needs.
    virtual bool charge(size_t units) = 0;
};

struct Position {
    int sheet;
    int row;
    int column;
};

struct Settings {
    const DisplayLocale* locale;
    bool dates1904 = false;
};

// `shared`: the tokens are a shared formula's, whose relative references are offsets from `at`.
Value evaluate(const uint8_t* tokens, size_t size, const Position& at, bool shared, Cells& cells,
               const Settings& settings);

// A number as text the way Excel converts it (up to 15 significant digits).
QString numberText(double value, const DisplayLocale& locale);

} // namespace platform::formula
