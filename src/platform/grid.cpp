// Grid: model, cell painting and editing, events, sorting and the saved layout.
#include "grid.h"

#include "geometry.h"
#include "save_file.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QApplication>
#include <QCollator>
#include <QDate>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStyledItemDelegate>
#include <QTime>
#include <QVarLengthArray>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

namespace {

// The first and last lines of a saved layout. loadFromBytes() compares both as whole lines, so a
// file cut off before its closing line is refused.
constexpr QLatin1StringView FileMagic("VelontraGrid 1");
constexpr QLatin1StringView FileEnd("end");
// The one text that counts as a ticked check box. data() and toggleCheck() compare it exactly, so
// an empty cell, "0" or "01" all show as unticked.
const QString Ticked = QStringLiteral("1");
const QString DateFormat = QStringLiteral("dd.MM.yyyy");
const QString TimeFormat = QStringLiteral("hh:mm:ss");
// The bounds, both included, for dates typed into a cell editor. Only GridDelegate::setModelData()
// applies them; texts set by program or loaded from a file may lie outside, and sortRows() still
// orders them as dates.
const QDate FirstDate(1990, 1, 1);
const QDate LastDate(2100, 12, 31);

// 1 -> "A", 26 -> "Z", 27 -> "AA".
QString columnLetters(int col) {
    QString letters;
    // The letters have no zero digit, hence the col - 1 in both places. For 28, 27 % 26 = 1 gives
    // "B" and 27 / 26 = 1 goes round again for "A", making "AB"; 52 gives "Z", then "A", so "AZ".
    // Zero or less gives an empty text.
    for (; col > 0; col = (col - 1) / 26)
        letters.prepend(QChar(u'A' + (col - 1) % 26));
    return letters;
}

// What one cell sets for itself in place of its column's values. Each field has its own "not set"
// state, so a cell can override the colour and still follow the column's lock. A set false differs
// from unset: it unlocks one cell in a locked column.
struct CellStyle {
    QColor fore;                // invalid: the column's
    std::optional<bool> locked; // unset: the column's
};

// A row's cell texts in one block, so that a million rows cost little more than their texts: a header
// (cell count, flags), the end offset of each cell, then the texts one after another. Texts are UTF-8;
// a row holding a text that UTF-8 cannot carry unchanged (a lone surrogate) keeps its texts as UTF-16.
// Offsets are 16 bits unless the row's texts are longer than that allows.
class PackedCells {
  public:
    // No block at all stands for a row without cells, so an empty row costs one null pointer here.
    // The methods test for it through count(), which gives 0 then.
    PackedCells() = default;
    // The block has one owner: the source is left null and reads as an empty row. Declaring the
    // moves also rules out copies, which would free the same block twice.
    PackedCells(PackedCells&& o) noexcept : m_block(std::exchange(o.m_block, nullptr)) {}
    // The old block goes to the source and is freed when that one is destroyed. Assigning an
    // object to itself changes nothing.
    PackedCells& operator=(PackedCells&& o) noexcept {
        std::swap(m_block, o.m_block);
        return *this;
    }
    ~PackedCells() { std::free(m_block); }

    int count() const { return m_block ? header().count : 0; }
    QString cell(int col) const {
        // An index out of range, or a row without a block, comes back as an empty range. The
        // return on it must stay ahead of data() and header(), which read through m_block without
        // a test.
        const auto [from, to] = range(col);
        if (from == to) return {};
        const char* d = data();
        // In a UTF-16 row the offsets count units, not bytes, hence 2 * from. The header has 8
        // bytes and each offset 2 or 4, so the texts begin at an even address, as QChar needs.
        if (header().flags & Utf16) return QString(reinterpret_cast<const QChar*>(d + 2 * from), to - from);
        return QString::fromUtf8(d + from, to - from);
    }
    bool isEmpty(int col) const {
        const auto [from, to] = range(col);
        return from == to;
    }
    // Writes n texts from column firstCol on; the other cells keep theirs.
    void assign(int firstCol, const QString* texts, int n) {
        const int old = count();
        // The quick path needs a row that is already UTF-8 and new texts that are all valid
        // UTF-16. One lone surrogate on either side sends the whole row through rebuild(), since a
        // row has a single encoding.
        bool plain = !(old && (header().flags & Utf16));
        for (int i = 0; plain && i < n; ++i)
            plain = texts[i].isValidUtf16();
        // The row grows to reach the last written cell. Cells between the old end and firstCol
        // read as empty through range(), so writing column 5 of a row with 2 cells gives cells 2
        // to 4 empty texts.
        int cells = std::max(old, firstCol + n);
        const auto isNew = [&](int c) { return c >= firstCol && c < firstCol + n; };
        if (!plain) {
            QVarLengthArray<QString, 16> all(cells);
            for (int c = 0; c < cells; ++c)
                all[c] = isNew(c) ? texts[c - firstCol] : cell(c);
            // Empty cells at the end are not stored, as a cell past the count reads as empty
            // anyway.
            while (cells > 0 && all[cells - 1].isEmpty())
                --cells;
            // rebuild() picks the encoding afresh, so a UTF-16 row returns to UTF-8 once its last
            // text with a lone surrogate has been overwritten.
            rebuild(all.constData(), cells);
            return;
        }
        // UTF-8 stays UTF-8: the other cells' bytes are copied as they are.
        while (cells > 0 && (isNew(cells - 1) ? texts[cells - 1 - firstCol].isEmpty() : isEmpty(cells - 1)))
            --cells;
        // An upper limit for the new bytes: kept cells count exactly, new ones at 3 bytes per
        // UTF-16 unit. A surrogate pair needs 4 bytes for its 2 units, so it fits as well. utf8()
        // does not check for room and relies on this.
        qsizetype bound = 0;
        for (int c = 0; c < cells; ++c) {
            const auto [from, to] = range(c);
            bound += isNew(c) ? 3 * texts[c - firstCol].size() : to - from;
        }
        // The new contents are gathered outside the block, because the kept cells are still being
        // read from the old one. write() replaces the block only afterwards.
        QVarLengthArray<char, 1024> bytes(bound);
        QVarLengthArray<quint32, 16> ends(cells);
        qsizetype used = 0;
        for (int c = 0; c < cells; ++c) {
            if (isNew(c)) {
                used += utf8(bytes.data() + used, texts[c - firstCol]);
            } else {
                const auto [from, to] = range(c);
                if (to > from) std::memcpy(bytes.data() + used, data() + from, size_t(to - from));
                used += to - from;
            }
            // Offsets have at most 32 bits. Without this test the cast below would wrap and later
            // cells would point into the wrong text.
            if (used > qsizetype(0xFFFFFFFFu)) throw std::bad_alloc(); // beyond what the offsets can say
            ends[c] = quint32(used);
        }
        write(bytes.constData(), used, ends.constData(), cells, false);
    }
    // Drops the cells from column cols on.
    void truncate(int cols) {
        // Also covers a row without a block, whose count is 0, as long as cols is not negative.
        if (cols >= count()) return;
        QVarLengthArray<QString, 16> all(cols);
        for (int c = 0; c < cols; ++c)
            all[c] = cell(c);
        int cells = cols;
        while (cells > 0 && all[cells - 1].isEmpty())
            --cells;
        // The dropped cells may have held the text that forced UTF-16, so the encoding is chosen
        // again here too.
        rebuild(all.constData(), cells);
    }

  private:
    static constexpr quint32 Utf16 = 1, WideOffsets = 2; // flags
    struct Header {
        quint32 count;
        quint32 flags;
    };
    // Needs a block: callers look at count() or a non-empty range first.
    const Header& header() const { return *reinterpret_cast<const Header*>(m_block); }
    qsizetype offsetSize() const { return header().flags & WideOffsets ? 4 : 2; }
    const char* data() const { return m_block + sizeof(Header) + offsetSize() * header().count; }
    // Gives where a cell's text ends, which is also where the next one starts. The value is in
    // bytes for UTF-8 and in units for UTF-16. It does not check col; range() does that.
    qsizetype end(int col) const {
        const char* at = m_block + sizeof(Header) + offsetSize() * col;
        if (header().flags & WideOffsets) {
            quint32 v;
            std::memcpy(&v, at, 4);
            return v;
        }
        quint16 v;
        std::memcpy(&v, at, 2);
        return v;
    }
    // With the cells "", "ab", "c" the ends are 0, 2, 3, so cell 1 is 0 to 2 and cell 2 is 2 to 3.
    // Equal ends mean an empty cell, and {0, 0} answers for a cell that is not stored.
    std::pair<qsizetype, qsizetype> range(int col) const {
        if (col < 0 || col >= count()) return {0, 0};
        return {col == 0 ? 0 : end(col - 1), end(col)};
    }

    // Packs the row anew from complete texts. A first pass finds the encoding and the total
    // length, a second fills the buffer. Callers pass the texts with trailing empty ones already
    // trimmed, and as QStrings of their own, not views into the old block.
    void rebuild(const QString* texts, int cells) {
        bool utf16 = false;
        qsizetype units = 0;
        for (int c = 0; c < cells; ++c) {
            units += texts[c].size();
            if (!utf16 && !texts[c].isValidUtf16()) utf16 = true;
        }
        // Room for the worst case first; UTF-8 takes at most 3 bytes per UTF-16 unit.
        QVarLengthArray<char, 1024> bytes(utf16 ? 2 * units : 3 * units);
        QVarLengthArray<quint32, 16> ends(cells);
        qsizetype used = 0;
        for (int c = 0; c < cells; ++c) {
            const QString& t = texts[c];
            if (utf16) {
                // In UTF-16 rows used counts units, so the byte position is twice that; the byte
                // count handed to write() is doubled for the same reason.
                if (!t.isEmpty()) std::memcpy(bytes.data() + 2 * used, t.constData(), 2 * size_t(t.size()));
                used += t.size();
            } else {
                used += utf8(bytes.data() + used, t);
            }
            if (used > qsizetype(0xFFFFFFFFu)) throw std::bad_alloc(); // beyond what the offsets can say
            ends[c] = quint32(used);
        }
        write(bytes.constData(), utf16 ? 2 * used : used, ends.constData(), cells, utf16);
    }
    // Replaces the block by one of the given cells; ends in bytes (UTF-8) or UTF-16 units.
    void write(const char* bytes, qsizetype byteCount, const quint32* ends, int cells, bool utf16) {
        char* block = nullptr;
        if (cells > 0) {
            // The ends only rise, so the last one decides the width for all. In a UTF-16 row they
            // count units, so 65535 units, or 131070 bytes, still fit the narrow form.
            const bool wide = ends[cells - 1] > 0xFFFF;
            const qsizetype offsets = qsizetype(cells) * (wide ? 4 : 2);
            // For the cells "", "ab", "c" in UTF-8 this is 8 bytes of header, 3 * 2 of offsets and
            // 3 of text, 17 in all.
            block = static_cast<char*>(std::malloc(size_t(sizeof(Header) + offsets + byteCount)));
            if (!block) throw std::bad_alloc();
            const Header h{quint32(cells), (utf16 ? Utf16 : 0u) | (wide ? WideOffsets : 0u)};
            std::memcpy(block, &h, sizeof h);
            for (int c = 0; c < cells; ++c) {
                char* at = block + sizeof(Header) + (wide ? 4 : 2) * c;
                if (wide) {
                    std::memcpy(at, &ends[c], 4);
                } else {
                    const quint16 v = quint16(ends[c]);
                    std::memcpy(at, &v, 2);
                }
            }
            if (byteCount > 0) std::memcpy(block + sizeof(Header) + offsets, bytes, size_t(byteCount));
        }
        // The old block goes last: if the allocation above throws, the row still has its former
        // texts.
        std::free(m_block);
        m_block = block;
    }
    // Writes the text as UTF-8 at out and gives the bytes written; plain ASCII goes without the encoder.
    static qsizetype utf8(char* out, const QString& t) {
        // The caller provides the room, 3 bytes per unit. The loop copies the ASCII start; the
        // encoder takes over at the first other character. Since only ASCII was passed over, that
        // point cannot fall inside a surrogate pair.
        const QChar* s = t.constData();
        const qsizetype n = t.size();
        qsizetype i = 0;
        for (; i < n && s[i].unicode() < 0x80; ++i)
            out[i] = char(s[i].unicode());
        if (i == n) return n;
        QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        // appendToBuffer() returns the position after its last byte, so subtracting out, not out +
        // i, counts the ASCII start as well.
        return encoder.appendToBuffer(out + i, QStringView(t).mid(i)) - out;
    }

    char* m_block = nullptr;
};

// One data row. It is moved as a whole when sorting, so the header text, cells and styles stay
// together.
struct GridRow {
    PackedCells cells; // [0] is the row header; missing trailing cells are empty
    // Null until a cell of the row gets a style of its own, so rows without any pay for one
    // pointer. The key is the grid column.
    std::unique_ptr<QHash<int, CellStyle>> styles;

    QString cell(int col) const { return cells.cell(col); }
    void setCell(int col, const QString& text) {
        // Clearing a cell that is not stored changes nothing, so the row is spared a new block.
        // loadFromBytes() relies on this for speed when it sets every field one by one.
        if (col >= cells.count() && text.isEmpty()) return;
        cells.assign(col, &text, 1);
    }
    // Null means that the cell follows its column in everything. The pointer leads into the hash,
    // so it must not be kept across a call of editStyle().
    const CellStyle* style(int col) const {
        if (!styles) return nullptr;
        auto it = styles->constFind(col);
        return it == styles->cend() ? nullptr : &*it;
    }
    // Creates the hash and the entry where they are missing. A new entry overrides nothing until a
    // field is set, so reading should go through style() instead.
    CellStyle& editStyle(int col) {
        if (!styles) styles = std::make_unique<QHash<int, CellStyle>>();
        return (*styles)[col];
    }
};

struct Column {
    QString header; // row 0; empty shows the letters (column 0: the corner)
    Grid::CellType type = Grid::CellType::Text;
    // The limit works in the cell editor alone; 0 means that the grid sets none. Texts set by
    // program are not cut.
    int maxLength = Grid::DefaultMaxLength;
    bool locked = false;
    QColor fore;
};

// One sort key of one row: empty cells first, then values, then texts that are no value.
struct SortKey {
    int rank = 0;
    double value = 0;
    int text = -1; // index into the collated keys
};

} // namespace

// Holds the grid's data and translates between two ways of counting. Grid columns and rows start
// at 1, with 0 for the headers, while Qt's model indexes start at 0 and leave the headers out:
// grid cell (3, 5) is index(4, 2). Grid changes rows and cols directly, so it must put the begin
// and end calls around a change of size and call changed() after a change of content.
class GridModel : public QAbstractTableModel {
  public:
    // Column 0 exists from the start. maxCols() subtracts it, so cols must keep at least one
    // entry, also in a grid without data columns.
    GridModel(Grid* grid) : QAbstractTableModel(grid), m_grid(grid) { cols.resize(1); }

    using QAbstractTableModel::beginInsertColumns;
    using QAbstractTableModel::beginInsertRows;
    using QAbstractTableModel::beginRemoveColumns;
    using QAbstractTableModel::beginRemoveRows;
    using QAbstractTableModel::beginResetModel;
    using QAbstractTableModel::endInsertColumns;
    using QAbstractTableModel::endInsertRows;
    using QAbstractTableModel::endRemoveColumns;
    using QAbstractTableModel::endRemoveRows;
    using QAbstractTableModel::endResetModel;

    std::vector<GridRow> rows; // rows[i] is grid row i + 1
    std::vector<Column> cols;  // cols[c] is grid column c; cols[0] the row-header column

    int maxRows() const { return int(rows.size()); }
    int maxCols() const { return int(cols.size()) - 1; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : maxRows(); }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : maxCols();
    }

    // Gives the stored text, not what is shown: a header without a text comes back empty here,
    // while headerData() shows letters or a number for it. Out of range gives an empty text.
    QString text(int col, int row) const {
        if (col < 0 || col > maxCols() || row < 0 || row > maxRows()) return {};
        if (row == 0) return cols[col].header;
        return rows[row - 1].cell(col);
    }
    // Unlike text() it does not check the range and does not tell the view. The caller does both,
    // so that a loop over many cells ends in a single changed().
    void storeText(int col, int row, const QString& s) {
        if (row == 0)
            cols[col].header = s;
        else
            rows[row - 1].setCell(col, s);
    }
    // The cell's own colour comes first, then the column's. An invalid colour from both lets
    // data() return nothing, and the view uses its normal text colour.
    QColor foreColor(int col, int row) const {
        if (row >= 1 && row <= maxRows())
            if (const CellStyle* st = rows[row - 1].style(col); st && st->fore.isValid()) return st->fore;
        return col >= 0 && col <= maxCols() ? cols[col].fore : QColor();
    }
    bool locked(int col, int row) const {
        if (row >= 1 && row <= maxRows())
            if (const CellStyle* st = rows[row - 1].style(col); st && st->locked) return *st->locked;
        return col >= 0 && col <= maxCols() && cols[col].locked;
    }
    Grid::CellType type(int col) const {
        return col >= 1 && col <= maxCols() ? cols[col].type : Grid::CellType::Text;
    }

    // Between Grid::beginUpdate() and endUpdate() changes are gathered into one block, told once.
    int held = 0;
    bool heldAny = false;
    int heldCol1 = 0, heldRow1 = 0, heldCol2 = 0, heldRow2 = 0;

    // Tells the view that the block of grid cells changed, headers included.
    void changed(int col1, int row1, int col2, int row2) {
        if (held > 0) {
            if (!heldAny) {
                heldCol1 = col1, heldRow1 = row1, heldCol2 = col2, heldRow2 = row2;
                heldAny = true;
            } else {
                // The block grows to the rectangle around all changes, so it may cover untouched
                // cells. Changes at (1, 1) and (5, 9) are told as columns 1 to 5, rows 1 to 9,
                // which costs some repainting but loses nothing.
                heldCol1 = std::min(heldCol1, col1), heldRow1 = std::min(heldRow1, row1);
                heldCol2 = std::max(heldCol2, col2), heldRow2 = std::max(heldRow2, row2);
            }
            return;
        }
        // Qt reports headers apart from cells, so the block is taken to pieces. For changed(0, 0,
        // 2, 3) the horizontal sections 0 to 1 are told here, then the vertical sections 0 to 2,
        // and last the cells from index (0, 0) to (2, 1). A block of headers alone stops before
        // dataChanged, as row2 or col2 is then below 1.
        if (row1 == 0) {
            if (col2 >= 1) emit headerDataChanged(Qt::Horizontal, std::max(col1, 1) - 1, col2 - 1);
            row1 = 1;
        }
        if (col1 == 0) {
            if (row2 >= row1) emit headerDataChanged(Qt::Vertical, row1 - 1, row2 - 1);
            col1 = 1;
        }
        if (row2 >= row1 && col2 >= col1)
            emit dataChanged(index(row1 - 1, col1 - 1), index(row2 - 1, col2 - 1));
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        const int col = index.column() + 1, row = index.row() + 1;
        const bool check = type(col) == Grid::CellType::CheckBox;
        switch (role) {
        case Qt::DisplayRole:
            // A check box column hides its "1" or "0", while EditRole still gives the stored text.
            return check ? QString() : text(col, row);
        case Qt::EditRole:
            return text(col, row);
        case Qt::CheckStateRole:
            // Only check box columns answer this role. GridDelegate::paint() takes a missing
            // answer as the sign to paint an ordinary cell.
            if (check) return text(col, row) == Ticked ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::ForegroundRole:
            if (QColor c = foreColor(col, row); c.isValid()) return c;
            return {};
        case Qt::TextAlignmentRole:
            if (check) return int(Qt::AlignCenter);
            if (type(col) == Grid::CellType::Number) return int(Qt::AlignRight | Qt::AlignVCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
        if (orientation == Qt::Horizontal) {
            if (section < 0 || section >= maxCols()) return {};
            const QString& h = cols[section + 1].header;
            return h.isEmpty() ? columnLetters(section + 1) : h;
        }
        if (section < 0 || section >= maxRows()) return {};
        const QString h = rows[section].cell(0);
        return h.isEmpty() ? QString::number(section + 1) : h;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        const int col = index.column() + 1;
        // Check boxes get no editor: they are switched by toggleCheck() from a click or the Space
        // key. Other cells are editable unless the grid is read-only or the cell is locked.
        if (type(col) != Grid::CellType::CheckBox && m_grid->isEditableCell(col, index.row() + 1))
            f |= Qt::ItemIsEditable;
        return f;
    }

    // The way an edited text comes in from the delegate. It does not test the lock, as an editor
    // opens only where flags() allows it.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!index.isValid() || role != Qt::EditRole) return false;
        const int col = index.column() + 1, row = index.row() + 1;
        storeText(col, row, value.toString());
        changed(col, row, col, row);
        return true;
    }

  private:
    Grid* m_grid;
};

// Paints check boxes centred in their cells and gives editors that respect the column's type and length.
class GridDelegate : public QStyledItemDelegate {
  public:
    GridDelegate(Grid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (index.data(Qt::CheckStateRole).isNull()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // The style draws only the background and selection of the cell. Its own indicator would
        // sit at the left edge, so it is switched off and the box is drawn separately below.
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.text.clear();
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

        QStyleOptionButton box;
        box.initFrom(m_grid);
        const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &box, m_grid);
        const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &box, m_grid);
        box.rect = QRect(opt.rect.center() - QPoint(w / 2, h / 2), QSize(w, h));
        // Replaces the state that initFrom() took over, so the box looks enabled in a locked cell
        // too.
        box.state =
            QStyle::State_Enabled | QStyle::State_Active |
            (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, m_grid);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        auto* edit = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
        if (!edit) return QStyledItemDelegate::createEditor(parent, option, index);
        const int col = index.column() + 1;
        const int maxLength = m_grid->columnMaxLength(col);
        // With 0 the line edit keeps its own default limit.
        if (maxLength > 0) edit->setMaxLength(maxLength);
        // The patterns must also match half-typed input, or the first key would be refused; hence
        // every part may be missing. They let through texts such as "-" or "99.99.", which
        // setModelData() turns down at the end.
        QString pattern;
        switch (m_grid->columnType(col)) {
        case Grid::CellType::Number:
            pattern = QStringLiteral("[+-]?\\d*([.,]\\d*)?");
            break;
        case Grid::CellType::Date:
            pattern = QStringLiteral("\\d{0,2}(\\.\\d{0,2}(\\.\\d{0,4})?)?");
            break;
        case Grid::CellType::Time:
            pattern = QStringLiteral("\\d{0,2}(:\\d{0,2}(:\\d{0,2})?)?");
            break;
        default:
            break;
        }
        if (!pattern.isEmpty())
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
        return edit;
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (!edit) return QStyledItemDelegate::setModelData(editor, model, index);
        const QString text = edit->text();
        // An empty text passes for each type, so that a cell can be cleared. A text that does not
        // fit the type ends in a return without storing: the cell keeps its former text and no
        // message appears.
        if (!text.isEmpty()) {
            switch (m_grid->columnType(index.column() + 1)) {
            case Grid::CellType::Date: {
                const QDate d = QDate::fromString(text, DateFormat);
                // The calendar is checked here as well as the range: "31.02.2020" is no date, and
                // "31.12.1989" lies a day before the first one allowed.
                if (!d.isValid() || d < FirstDate || d > LastDate) return;
                break;
            }
            case Grid::CellType::Time:
                if (!QTime::fromString(text, TimeFormat).isValid()) return;
                break;
            case Grid::CellType::Number: {
                bool ok = false;
                // The comma is replaced in a copy for the test only. "3,5" is stored as typed, and
                // sortRows() makes the same replacement when it reads it.
                QString(text).replace(u',', u'.').toDouble(&ok);
                if (!ok) return;
                break;
            }
            default:
                break;
            }
        }
        model->setData(index, text, Qt::EditRole);
    }

  protected:
    // Tab and Shift+Tab in a cell editor keep the edit and leave the grid, as they do outside an editor;
    // the base class would open the editor of the neighbouring cell instead.
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                // The commit must come before the close, while the editor still holds the text.
                // The key then goes to the grid as a new event, where Qt's usual focus handling
                // moves on to the next or previous control.
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers());
                QCoreApplication::sendEvent(m_grid, &again);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

  private:
    Grid* m_grid;
};

// The model and delegate are children of the grid, which deletes them. The model comes first,
// since later steps such as the font change reach code that asks it for its columns.
Grid::Grid(QWidget* parent) : QTableView(parent), m_model(new GridModel(this)) {
    setModel(m_model);
    setItemDelegate(new GridDelegate(this));
    setFont(uiFont(8.25));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Tab and Shift+Tab go on to the window's next and previous control; the arrow keys move between cells.
    setTabKeyNavigation(false);
    // Without tracking, moves arrive only while a button is held, and MouseMove would be silent
    // otherwise. The viewport and the headers are separate widgets, and each needs it set.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->setSectionsClickable(false); // clicks are ours (Click with row or column 0), not selections
        header->setHighlightSections(false);
        header->viewport()->setMouseTracking(true);
        // Events on the headers go to their viewports, not to the grid. The filter passes them to
        // the same mousePressed() and mouseReleased() that the cells use.
        header->viewport()->installEventFilter(this);
    }
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The corner is a button that the table view creates for itself and gives no accessor for, so
    // it is looked up among the direct children.
    if (auto* corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        corner->setMouseTracking(true);
        corner->installEventFilter(this);
    }
    applyAllColWidths();
}

Grid::~Grid() = default;

int Grid::maxRows() const {
    return m_model->maxRows();
}
int Grid::maxCols() const {
    return m_model->maxCols();
}

void Grid::setMaxRows(int rows) {
    rows = std::max(rows, 0);
    const int old = maxRows();
    if (rows == old) return;
    if (rows == 0) {
        m_model->beginResetModel();
        m_model->rows.clear();
        m_model->endResetModel();
        applyAllColWidths(); // a reset gives the header sections their default sizes
    } else if (rows > old) {
        // Model rows count from 0: growing from 3 to 5 rows inserts 3 to 4. The vector must change
        // between the begin and end calls, as the view reads the model again when the end call
        // comes.
        m_model->beginInsertRows({}, old, rows - 1);
        m_model->rows.resize(rows);
        m_model->endInsertRows();
    } else {
        m_model->beginRemoveRows({}, rows, old - 1);
        m_model->rows.resize(rows);
        m_model->endRemoveRows();
    }
}

void Grid::setMaxCols(int cols) {
    cols = std::max(cols, 0);
    const int old = maxCols();
    if (cols == old) return;
    if (cols > old) {
        m_model->beginInsertColumns({}, old, cols - 1);
        // One entry more than the data columns, for column 0. The rows are left alone, since cells
        // they do not store read as empty.
        m_model->cols.resize(cols + 1);
        m_model->endInsertColumns();
    } else {
        m_model->beginRemoveColumns({}, cols, old - 1);
        m_model->cols.resize(cols + 1);
        // Cells and styles of the dropped columns go for good. Otherwise they would turn up again
        // when the grid is widened later. Column 0 counts as a cell, so cols + 1 cells stay.
        for (GridRow& r : m_model->rows) {
            r.cells.truncate(cols + 1);
            if (r.styles) r.styles->removeIf([cols](auto it) { return it.key() > cols; });
        }
        m_model->endRemoveColumns();
    }
    // Both lists run parallel to the model's columns and must have their new length before
    // applyColWidth() reads them. -1 marks a width that is not set.
    m_widthUnits.resize(cols + 1, -1);
    m_widthPixels.resize(cols + 1, -1);
    for (int c = old + 1; c <= cols; ++c)
        applyColWidth(c);
}

// The cells that (col, row) addresses, -1 standing for all data rows or columns.
namespace {
// An inclusive range. For -1 it leaves out the header at 0, so span(-1, 5) is 1 to 5, and with a
// count of 0 it gives 1 to 0, which loops take as nothing to do.
struct Span {
    int first, last;
};
Span span(int index, int count) {
    return index == -1 ? Span{1, count} : Span{index, index};
}
} // namespace

QString Grid::text() const {
    return cellText(m_col, m_row);
}
void Grid::setText(const QString& text) {
    setCellText(m_col, m_row, text);
}
QColor Grid::foreColor() const {
    return cellForeColor(m_col, m_row);
}
void Grid::setForeColor(const QColor& color) {
    setCellForeColor(m_col, m_row, color);
}
bool Grid::lock() const {
    return isCellLocked(m_col, m_row);
}
void Grid::setLock(bool locked) {
    setCellLocked(m_col, m_row, locked);
}

QString Grid::cellText(int col, int row) const {
    return m_model->text(col, row);
}

void Grid::setCellText(int col, int row, const QString& text) {
    const Span rows = span(row, maxRows()), cols = span(col, maxCols());
    // Also turns away indexes below -1, which span() hands through unchanged. An index that is out
    // of range changes nothing at all.
    if (rows.first < 0 || rows.last > maxRows() || cols.first < 0 || cols.last > maxCols()) return;
    if (rows.first > rows.last || cols.first > cols.last) return;
    for (int r = rows.first; r <= rows.last; ++r)
        for (int c = cols.first; c <= cols.last; ++c)
            m_model->storeText(c, r, text);
    m_model->changed(cols.first, rows.first, cols.last, rows.last);
}

// Unlike setCellText() it cuts the row range to the grid instead of refusing it, and takes row 0,
// the column header, as part of the block. -1 has no special meaning for col here.
void Grid::setBlockText(int col, int firstRow, int lastRow, const QString& text) {
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, maxRows());
    if (col < 0 || col > maxCols() || firstRow > lastRow) return;
    for (int r = firstRow; r <= lastRow; ++r)
        m_model->storeText(col, r, text);
    m_model->changed(col, firstRow, col, lastRow);
}

void Grid::setRowTexts(int row, const QStringList& texts, int firstCol) {
    if (row < 0 || row > maxRows() || firstCol < 0 || firstCol > maxCols() || texts.isEmpty()) return;
    // Texts beyond the last column are dropped. With 4 columns, three texts from column 3 on fill
    // columns 3 and 4.
    const int lastCol = std::min<int>(maxCols(), firstCol + int(texts.size()) - 1);
    if (row > 0) {
        // One call writes all texts, so the row's block is built once instead of once for each
        // cell.
        m_model->rows[row - 1].cells.assign(firstCol, texts.constData(), lastCol - firstCol + 1);
    } else {
        for (int c = firstCol; c <= lastCol; ++c)
            m_model->storeText(c, row, texts.at(c - firstCol));
    }
    m_model->changed(firstCol, row, lastCol, row);
}

// Each call needs its endUpdate(). Only cell and header changes wait; setMaxRows(), setMaxCols()
// and deleteRow() still tell the view at once about rows and columns that come or go.
void Grid::beginUpdate() {
    ++m_model->held;
}

void Grid::endUpdate() {
    // A call without a matching beginUpdate() does nothing, so the counter stays at 0 or above.
    // When it reaches 0, changed() below sends its signals instead of gathering again.
    if (m_model->held == 0 || --m_model->held > 0 || !m_model->heldAny) return;
    m_model->heldAny = false;
    const int rows = maxRows(), cols = maxCols();
    // Rows or columns may have been removed since the block was gathered, so its far corner is cut
    // to the present size. Otherwise the signals would name cells that the model no longer has.
    m_model->changed(std::max(m_model->heldCol1, 0), std::max(m_model->heldRow1, 0),
                     std::min(m_model->heldCol2, cols), std::min(m_model->heldRow2, rows));
}

QStringList Grid::rowTexts(int row) const {
    QStringList texts;
    texts.reserve(maxCols());
    for (int c = 1; c <= maxCols(); ++c)
        texts.append(cellText(c, row));
    return texts;
}

QColor Grid::cellForeColor(int col, int row) const {
    if (row == -1) return col >= 0 && col <= maxCols() ? m_model->cols[col].fore : QColor();
    return m_model->foreColor(col, row);
}

bool Grid::isCellLocked(int col, int row) const {
    if (row == -1) return col >= 0 && col <= maxCols() && m_model->cols[col].locked;
    return m_model->locked(col, row);
}

// Row -1 sets the column's own value and drops the cells' overrides in it; otherwise each cell gets its own.
template <typename Apply>
static void setCellStyle(GridModel* model, int col, int row, Apply apply, auto columnField) {
    const Span cols = span(col, model->maxCols());
    if (cols.first < 0 || cols.last > model->maxCols() || cols.first > cols.last) return;
    if (row == -1) {
        for (int c = cols.first; c <= cols.last; ++c)
            columnField(model->cols[c]);
        for (GridRow& r : model->rows)
            if (r.styles)
                for (int c = cols.first; c <= cols.last; ++c)
                    if (auto it = r.styles->find(c); it != r.styles->end()) apply(*it, true);
        // A column's value is kept even when there are no rows, and then there is nothing to
        // repaint. Rows added later follow it.
        if (model->maxRows() > 0) model->changed(cols.first, 1, cols.last, model->maxRows());
        return;
    }
    // The column headers in row 0 have no style of their own.
    if (row < 1 || row > model->maxRows()) return;
    for (int c = cols.first; c <= cols.last; ++c)
        apply(model->rows[row - 1].editStyle(c), false);
    model->changed(cols.first, row, cols.last, row);
}

void Grid::setCellForeColor(int col, int row, const QColor& color) {
    setCellStyle(
        m_model, col, row, [&](CellStyle& st, bool clear) { st.fore = clear ? QColor() : color; },
        [&](Column& c) { c.fore = color; });
}

void Grid::setCellLocked(int col, int row, bool locked) {
    setCellStyle(
        m_model, col, row,
        [&](CellStyle& st, bool clear) { st.locked = clear ? std::nullopt : std::optional<bool>(locked); },
        [&](Column& c) { c.locked = locked; });
}

Grid::CellType Grid::columnType(int col) const {
    return m_model->type(col);
}

void Grid::setColumnType(int col, CellType type) {
    const Span cols = span(col, maxCols());
    if (cols.first < 1 || cols.last > maxCols() || cols.first > cols.last) return;
    for (int c = cols.first; c <= cols.last; ++c)
        m_model->cols[c].type = type;
    // Only the display changes: the stored texts are not converted or checked against the new
    // type.
    if (maxRows() > 0) m_model->changed(cols.first, 1, cols.last, maxRows());
}

int Grid::columnMaxLength(int col) const {
    return col >= 1 && col <= maxCols() ? m_model->cols[col].maxLength : DefaultMaxLength;
}

void Grid::setColumnMaxLength(int col, int maxLength) {
    const Span cols = span(col, maxCols());
    if (cols.first < 1 || cols.last > maxCols()) return;
    for (int c = cols.first; c <= cols.last; ++c)
        m_model->cols[c].maxLength = std::max(maxLength, 0);
}

double Grid::charWidth() const {
    // A unit is one digit with the spacing between characters, so that the design widths of a
    // window's columns fill the grid as they did in the control they were laid out for.
    return std::max(1.0, fontMetrics().horizontalAdvance(QLatin1Char('0')) + 2.25);
}

double Grid::colWidth(int col) const {
    if (col < 0 || col > maxCols()) return 0;
    // Gives back the units as they were set, without the rounding that whole pixels bring. Only a
    // column sized in pixels, or not sized through these setters, is measured.
    if (m_widthUnits[col] >= 0) return m_widthUnits[col];
    return double(colWidthPixels(col)) / charWidth();
}

int Grid::colWidthPixels(int col) const {
    if (col < 0 || col > maxCols()) return 0;
    // Column 0 is the vertical header, not a column of the view, so its width and visibility come
    // from there. Hidden columns count as 0.
    if (col == 0) return verticalHeader()->isHidden() ? 0 : verticalHeader()->width();
    return isColumnHidden(col - 1) ? 0 : columnWidth(col - 1);
}

void Grid::setColWidth(int col, double units) {
    const Span cols = span(col, maxCols());
    if (cols.first < 0 || cols.last > maxCols()) return;
    for (int c = cols.first; c <= cols.last; ++c) {
        m_widthUnits[c] = std::max(units, 0.0);
        // Units and pixels exclude each other; the last setter wins. A width in units follows the
        // font, as changeEvent() applies it anew, while one in pixels stays.
        m_widthPixels[c] = -1;
        applyColWidth(c);
    }
}

void Grid::setColWidthPixels(int col, int pixels) {
    const Span cols = span(col, maxCols());
    if (cols.first < 0 || cols.last > maxCols()) return;
    for (int c = cols.first; c <= cols.last; ++c) {
        m_widthPixels[c] = std::max(pixels, 0);
        m_widthUnits[c] = -1;
        applyColWidth(c);
    }
}

void Grid::applyColWidth(int col) {
    int px;
    // Pixels come first, then units, then the default. With a digit 7 pixels wide charWidth() is
    // 9.25, so 8 units make 74 pixels.
    if (m_widthPixels[col] >= 0)
        px = m_widthPixels[col];
    else if (m_widthUnits[col] >= 0)
        px = qRound(m_widthUnits[col] * charWidth());
    else if (col == 0)
        return; // the row headers size themselves to their numbers
    else
        px = qRound(DefaultColWidth * charWidth());
    if (col == 0) {
        verticalHeader()->setVisible(px > 0);
        if (px > 0) verticalHeader()->setFixedWidth(px);
        return;
    }
    // A width of 0 hides the column, and any other shows it again. Index col - 1 is the same
    // column counted from 0.
    setColumnHidden(col - 1, px == 0);
    if (px > 0) setColumnWidth(col - 1, px);
}

// Sets the default sizes first and then each column's own width over them. It is needed after a
// font change and after a model reset.
void Grid::applyAllColWidths() {
    const int rowHeight = fontMetrics().height() + 4;
    // Lowers the header's minimum where it is larger than a row of this font, so that rows can be
    // as low as the text allows: a font height of 13 gives rows of 17 pixels.
    verticalHeader()->setMinimumSectionSize(std::min(rowHeight, verticalHeader()->minimumSectionSize()));
    verticalHeader()->setDefaultSectionSize(rowHeight);
    horizontalHeader()->setDefaultSectionSize(qRound(DefaultColWidth * charWidth()));
    for (int c = 0; c <= maxCols(); ++c)
        applyColWidth(c);
}

void Grid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    // Row heights and widths in units are derived from the font metrics, so the base class must
    // take in the new font first.
    if (event->type() == QEvent::FontChange) applyAllColWidths();
}

void Grid::setReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    // flags() keeps new editors from opening, but one that is already open has to be closed here.
    if (readOnly && state() == QAbstractItemView::EditingState)
        if (QWidget* editor = indexWidget(currentIndex())) closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool Grid::isEditableCell(int col, int row) const {
    return !m_readOnly && row >= 1 && row <= maxRows() && col >= 1 && col <= maxCols() &&
           !m_model->locked(col, row);
}

int Grid::activeRow() const {
    return currentIndex().isValid() ? currentIndex().row() + 1 : 0;
}
int Grid::activeCol() const {
    return currentIndex().isValid() ? currentIndex().column() + 1 : 0;
}

void Grid::setActiveCell(int col, int row) {
    // Row or column 0 gives an invalid index and so leaves the active cell where it is; headers
    // cannot be active.
    const QModelIndex index = m_model->index(row - 1, col - 1);
    if (!index.isValid()) return;
    setCurrentIndex(index);
    scrollTo(index);
}

void Grid::sortRows(int firstRow, int lastRow, int keyCol) {
    sortRows(firstRow, lastRow, QList<int>{keyCol});
}

void Grid::sortRows(int firstRow, int lastRow, const QList<int>& keyCols) {
    // Row 0 holds the column headers and is kept out of the sort.
    firstRow = std::max(firstRow, 1);
    lastRow = std::min(lastRow, maxRows());
    if (lastRow - firstRow < 1) return;
    const int n = lastRow - firstRow + 1;

    // The locale is fixed, so the order does not depend on the computer's settings.
    QCollator collator{QLocale(QLocale::Turkish, QLocale::Turkey)};
    std::vector<std::vector<SortKey>> keys;
    std::vector<QCollatorSortKey> texts;
    for (int keyCol : keyCols) {
        // Key columns that do not exist are skipped. Column 0, the row headers, is a valid key and
        // sorts as text.
        if (keyCol < 0 || keyCol > maxCols()) continue;
        const CellType type = columnType(keyCol);
        std::vector<SortKey>& column = keys.emplace_back(n);
        for (int i = 0; i < n; ++i) {
            const QString t = m_model->text(keyCol, firstRow + i);
            const QString trimmed = t.trimmed();
            SortKey& key = column[i];
            // A blank cell keeps rank 0 and so comes first, whatever the type.
            if (trimmed.isEmpty()) continue;
            bool ok = false;
            switch (type) {
            case CellType::Number:
                // Only the decimal sign is adapted. "1.234,5" becomes "1.234.5", which is no
                // number, and so sorts among the texts after all numbers.
                key.value = QString(trimmed).replace(u',', u'.').toDouble(&ok);
                break;
            case CellType::Date:
                if (const QDate d = QDate::fromString(trimmed, DateFormat); (ok = d.isValid()))
                    key.value = d.toJulianDay();
                break;
            case CellType::Time:
                if (const QTime tm = QTime::fromString(trimmed, TimeFormat); (ok = tm.isValid()))
                    key.value = tm.msecsSinceStartOfDay();
                break;
            default:
                break;
            }
            if (ok) {
                key.rank = 1;
            } else {
                key.rank = 2;
                // An index rather than a pointer, because the list moves in memory as it grows.
                // All key columns share it.
                key.text = int(texts.size());
                texts.push_back(collator.sortKey(t));
            }
        }
    }
    if (keys.empty()) return;

    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Sorts positions instead of rows, so nothing moves while keys are compared. Later key columns
    // decide only where the earlier ones are equal, and rows equal in all keep their order. A
    // Number column with "10", "", "abc", "9" comes out as "", "9", "10", "abc".
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (const std::vector<SortKey>& column : keys) {
            const SortKey &ka = column[a], &kb = column[b];
            if (ka.rank != kb.rank) return ka.rank < kb.rank;
            if (ka.rank == 1 && ka.value != kb.value) return ka.value < kb.value;
            if (ka.rank == 2)
                if (const int c = texts[ka.text].compare(texts[kb.text]); c != 0) return c < 0;
        }
        return false;
    });

    std::vector<GridRow> sorted;
    sorted.reserve(n);
    for (int i : order)
        sorted.push_back(std::move(m_model->rows[firstRow - 1 + i]));
    // The rows go through a second list, since moving them straight into place would overwrite
    // rows not yet taken.
    std::move(sorted.begin(), sorted.end(), m_model->rows.begin() + (firstRow - 1));
    // Told as changed content, not as moved rows: the active cell stays at its position and may
    // now stand on another row's data. Column 0 is included because the row headers moved along.
    m_model->changed(0, firstRow, maxCols(), lastRow);
}

void Grid::deleteRow(int row) {
    if (row < 1 || row > maxRows()) return;
    m_model->beginRemoveRows({}, row - 1, row - 1);
    m_model->rows.erase(m_model->rows.begin() + (row - 1));
    m_model->endRemoveRows();
    // Row headers that show numbers follow the rows' new places.
    if (row <= maxRows()) m_model->changed(0, row, 0, maxRows());
}

Grid::Cell Grid::cellAt(const QPoint& pos) const {
    if (!rect().contains(pos)) return {};
    // After a model change the view may put off its layout. Without this call columnAt() and
    // rowAt() could answer from the old positions.
    const_cast<Grid*>(this)->executeDelayedItemsLayout();
    const QRect vp = viewport()->geometry();
    const QHeaderView* vh = verticalHeader();
    const QHeaderView* hh = horizontalHeader();
    Cell cell;
    // Positions are relative to the whole grid, headers included, so columnAt() and rowAt() need
    // them shifted by the viewport's corner. Column and row are found separately: a point on the
    // column header still gets its column, with row 0. A side that meets nothing keeps Cell's
    // default.
    if (!vh->isHidden() && pos.x() >= vh->geometry().left() && pos.x() <= vh->geometry().right())
        cell.col = 0;
    else if (pos.x() >= vp.left() && pos.x() <= vp.right())
        if (const int c = columnAt(pos.x() - vp.left()); c >= 0) cell.col = c + 1;
    if (!hh->isHidden() && pos.y() >= hh->geometry().top() && pos.y() <= hh->geometry().bottom())
        cell.row = 0;
    else if (pos.y() >= vp.top() && pos.y() <= vp.bottom())
        if (const int r = rowAt(pos.y() - vp.top()); r >= 0) cell.row = r + 1;
    return cell;
}

Grid::Cell Grid::cellAtGlobal(const QPoint& globalPos) const {
    return cellAt(mapFromGlobal(globalPos));
}

void Grid::toggleCheck(int col, int row) {
    const bool ticked = cellText(col, row) != Ticked;
    // The text is stored before the signal, so a slot that reads the cell finds the new state. The
    // caller has to check that the cell may be edited.
    setCellText(col, row, ticked ? Ticked : QStringLiteral("0"));
    emit ButtonClicked(col, row, ticked ? 1 : 0);
}

// Remembers where the press fell, for mouseReleased() to compare. The second press of a double
// click comes as its own event type and sends no MouseDown.
void Grid::mousePressed(QMouseEvent* event, const QPoint& pos) {
    m_pressed = cellAt(pos);
    m_pressedButton = event->button();
    m_pressedDouble = event->type() == QEvent::MouseButtonDblClick;
    if (!m_pressedDouble) emit MouseDown(event->button(), event->modifiers(), pos.x(), pos.y());
}

void Grid::mouseReleased(QMouseEvent* event, const QPoint& pos) {
    const Cell cell = cellAt(pos);
    const Cell pressed = m_pressed;
    const bool wasDouble = m_pressedDouble;
    const Qt::MouseButton button = m_pressedButton;
    // The press is forgotten before any signal goes out. A slot may open a menu and handle further
    // mouse events, and clearing afterwards would wipe out a press recorded meanwhile.
    m_pressed = {};
    m_pressedButton = Qt::NoButton;
    if (event->button() != button) return;
    // A right-click counts anywhere on the grid, also off the cells (its menu acts on the active row).
    if (button == Qt::RightButton && rect().contains(pos)) {
        emit RightClick(wasDouble ? 2 : 1, cell.col, cell.row, pos.x(), pos.y());
        return;
    }
    // A click counts only if the button went down and up in the same cell, so dragging from one
    // cell to another sends none. Headers pass this test, with 0 as row or column.
    if (button != Qt::LeftButton || cell != pressed || cell.col < 0 || cell.row < 0) return;
    // Each click of a double click counts, so that a fast double click toggles a check box twice.
    if (cell.row >= 1 && cell.col >= 1 && columnType(cell.col) == CellType::CheckBox &&
        isEditableCell(cell.col, cell.row))
        toggleCheck(cell.col, cell.row);
    // Comes after toggleCheck(), so Click finds the box already switched.
    emit Click(cell.col, cell.row);
}

// Only the left button moves the active cell: a right-click's menu acts on the row that was active.
void Grid::mousePressEvent(QMouseEvent* event) {
    mousePressed(event, viewport()->mapTo(this, event->position().toPoint()));
    if (event->button() != Qt::LeftButton) return event->accept();
    // Marks moves of the active cell that come from the user. currentChanged() looks at it while
    // the base class runs and sends LeaveRow only then.
    m_userMove = true;
    QTableView::mousePressEvent(event);
    m_userMove = false;
}

void Grid::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressed(event, viewport()->mapTo(this, event->position().toPoint()));
    if (event->button() != Qt::LeftButton) return event->accept();
    m_userMove = true;
    QTableView::mouseDoubleClickEvent(event);
    m_userMove = false;
}

void Grid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = viewport()->mapTo(this, event->position().toPoint());
    emit MouseMove(event->buttons(), event->modifiers(), pos.x(), pos.y());
    m_userMove = true;
    QTableView::mouseMoveEvent(event);
    m_userMove = false;
}

void Grid::mouseReleaseEvent(QMouseEvent* event) {
    // The base class finishes its own handling first, so slots of Click run after it. It sees the
    // left button only, matching the presses it was given.
    if (event->button() == Qt::LeftButton) QTableView::mouseReleaseEvent(event);
    mouseReleased(event, viewport()->mapTo(this, event->position().toPoint()));
}

bool Grid::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) break;
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The watched widgets lie inside the grid, so their positions are converted to the grid's
        // own, the same that cell events use.
        const QPoint pos = widget->mapTo(this, mouse->position().toPoint());
        if (event->type() == QEvent::MouseMove)
            emit MouseMove(mouse->buttons(), mouse->modifiers(), pos.x(), pos.y());
        else if (event->type() == QEvent::MouseButtonRelease)
            mouseReleased(mouse, pos);
        else
            mousePressed(mouse, pos);
        break;
    }
    default:
        break;
    }
    // The event is passed on and not swallowed, so the headers still work as usual, for example
    // when a column is resized with the mouse.
    return QTableView::eventFilter(watched, event);
}

void Grid::keyPressEvent(QKeyEvent* event) {
    // A Tab that reaches the grid found no other control to go to; it is no typed character either.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) return event->ignore();
    const QList<uint> codes = event->text().toUcs4();
    // Keys without a text, such as the arrows, send no KeyPress signal.
    if (codes.isEmpty()) return keyPressed(event);
    const int code = int(codes.first());
    int key = code;
    // A slot can change the key: 0 swallows it, another code replaces it, and an unchanged one
    // goes on with the original event.
    emit KeyPress(key);
    if (key == 0) {
        event->accept();
        return;
    }
    if (key == code) return keyPressed(event);
    const char32_t c = char32_t(key);
    // Only the text is replaced; key() still names the key that was pressed. Changing 97 to 65
    // types "A" in place of "a".
    QKeyEvent changed(event->type(), event->key(), event->modifiers(), QString::fromUcs4(&c, 1),
                      event->isAutoRepeat(), event->count());
    keyPressed(&changed);
    // Qt reads the original event to decide whether the parent gets the key, so the result is
    // copied back.
    event->setAccepted(changed.isAccepted());
}

void Grid::keyPressed(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && current.isValid() &&
        columnType(current.column() + 1) == CellType::CheckBox) {
        // Space is used up even when the box is locked, so that the base class does not act on it.
        if (isEditableCell(current.column() + 1, current.row() + 1))
            toggleCheck(current.column() + 1, current.row() + 1);
        event->accept();
        return;
    }
    m_userMove = true;
    QTableView::keyPressEvent(event);
    m_userMove = false;
}

void Grid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    const int oldRow = previous.isValid() ? previous.row() + 1 : 0;
    const int newRow = current.isValid() ? current.row() + 1 : 0;
    // Moves within a row send nothing, and neither does a setActiveCell() made outside the user's
    // own input. oldRow is 0 when no cell was active before.
    if (m_userMove && newRow > 0 && newRow != oldRow) emit LeaveRow(oldRow, newRow);
}

// --- saved layout ---

namespace {

// Tab separates the fields and LF the lines of a saved layout, so neither may appear raw in a
// text. The backslash is doubled to keep a typed backslash and "t" apart from an escaped tab.
void appendEscaped(QString& out, const QString& text) {
    for (QChar ch : text) {
        switch (ch.unicode()) {
        case u'\\':
            out += QLatin1StringView("\\\\");
            break;
        case u'\t':
            out += QLatin1StringView("\\t");
            break;
        case u'\n':
            out += QLatin1StringView("\\n");
            break;
        case u'\r':
            out += QLatin1StringView("\\r");
            break;
        default:
            out += ch;
        }
    }
}

std::optional<QString> unescaped(QStringView field) {
    QString text;
    text.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar ch = field[i];
        if (ch != u'\\') {
            text += ch;
            continue;
        }
        // A backslash at the end of the field has nothing to escape. This and an unknown letter
        // below make the whole load fail instead of guessing a text.
        if (++i == field.size()) return std::nullopt;
        switch (field[i].unicode()) {
        case u'\\':
            text += u'\\';
            break;
        case u't':
            text += u'\t';
            break;
        case u'n':
            text += u'\n';
            break;
        case u'r':
            text += u'\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return text;
}

std::optional<int> count(QStringView text) {
    // Nine digits at most, so 999999999 is the largest value. It fits an int, and the small
    // additions that loadFromBytes() makes cannot overflow. Signs and spaces are refused too.
    if (text.isEmpty() || text.size() > 9) return std::nullopt;
    for (QChar ch : text)
        if (ch < u'0' || ch > u'9') return std::nullopt;
    return text.toInt();
}

} // namespace

// Writes the opening line, the counts, the header row, the data rows and the closing line. Two
// rows and three columns make 6 lines, each row with 4 fields because column 0 is saved as well.
// Widths, types, colours and locks are left out.
QByteArray Grid::saveToBytes() const {
    QString out;
    out += FileMagic;
    out += u'\n';
    out += QString::number(maxRows()) + u' ' + QString::number(maxCols()) + u'\n';
    for (int r = 0; r <= maxRows(); ++r) {
        for (int c = 0; c <= maxCols(); ++c) {
            if (c > 0) out += u'\t';
            appendEscaped(out, cellText(c, r));
        }
        out += u'\n';
    }
    out += FileEnd;
    out += u'\n';
    return out.toUtf8();
}

bool Grid::saveToFile(const QString& path) const {
    return saveFileAtomically(path, saveToBytes());
}

// Parses everything into lists of its own and touches the grid only when all of it is right, so a
// refused file leaves the grid as it was.
bool Grid::loadFromBytes(const QByteArray& data) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString content = decoder(data);
    // Can be asked only after the conversion above has run. Bytes that are not valid UTF-8 are
    // refused rather than replaced.
    if (decoder.hasError()) return false;
    // The lines are views into content, which must live until the last field has been read. Line
    // ends are LF alone: with CR LF the first line would not match.
    QList<QStringView> lines = QStringView(content).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast(); // the final line's LF
    if (lines.size() < 4 || lines.first() != FileMagic || lines.last() != FileEnd) return false;
    const QList<QStringView> counts = lines[1].split(u' ');
    if (counts.size() != 2) return false;
    const std::optional<int> rows = count(counts[0]), cols = count(counts[1]);
    // The four other lines are the opening one, the counts, the header row and the closing one.
    // Checking against the real number of lines keeps a false row count from allocating rows.
    if (!rows || !cols || lines.size() != *rows + 4) return false;
    // The header line shows the true width before anything is allocated for it.
    if (lines[2].count(u'\t') != *cols) return false;

    // Columns that exist already keep their type, length, lock and colour, as the file has only
    // texts. Further columns start with defaults. Cell styles are lost, because all rows are new.
    std::vector<Column> columns(m_model->cols.begin(),
                                m_model->cols.begin() + std::min(*cols, maxCols()) + 1);
    columns.resize(*cols + 1);
    std::vector<GridRow> newRows(*rows);
    for (int r = 0; r <= *rows; ++r) {
        const QList<QStringView> fields = lines[2 + r].split(u'\t');
        if (fields.size() != *cols + 1) return false;
        for (int c = 0; c <= *cols; ++c) {
            std::optional<QString> text = unescaped(fields[c]);
            if (!text) return false;
            if (r == 0)
                columns[c].header = *text;
            else
                newRows[r - 1].setCell(c, *text);
        }
    }

    // From here on nothing can be refused. Rows and columns are exchanged within one reset, so the
    // view does not see new rows with old columns.
    m_model->beginResetModel();
    m_model->rows = std::move(newRows);
    m_model->cols = std::move(columns);
    m_model->endResetModel();
    // Widths set for columns that remain are kept, and new columns get -1. The lists must fit the
    // new columns before applyAllColWidths() runs through them.
    m_widthUnits.resize(*cols + 1, -1);
    m_widthPixels.resize(*cols + 1, -1);
    applyAllColWidths();
    return true;
}

bool Grid::loadFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    return loadFromBytes(file.readAll());
}

} // namespace platform
