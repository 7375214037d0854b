/*
 * Prepares one SQL statement on a transaction and runs it through the Firebird object API.
 * translateParams rewrites named parameters written as :NAME into positional ? marks, each
 * position keeping its upper-case name, so one name can fill several positions. The constructor
 * prepares the rewritten text, checks the engine's input count against the marks, and builds a
 * Column and an OutSlot for every result column. Each open or execute builds a fresh input message
 * from params_ in fillInput, and fetch and execute decode the output buffer into row_ via readRow.
 * close drops the cursor; it runs before each new run and in the destructor.
 */
#include "Statement.h"
#include "Attachment.h"
#include "Codec.h"
#include "Internal.h"
#include "Transaction.h"

#include <QDateTime>
#include <cmath>
#include <cstring>
#include <ibase.h>

using Firebird::ThrowStatusWrapper;

namespace fb {

namespace {

// A parameter name starts with a letter or underscore and continues with letters, digits,
// underscores or $.
bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isNamePart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// Maps an engine type code, with its nullable bit already cleared, to ColumnType. Any nonzero
// scale on SMALLINT, INTEGER or BIGINT gives Double, matching readRow, which turns scaled integers
// into doubles. Blob subtype 1 is text and any other subtype is binary.
ColumnType columnType(unsigned type, int subType, int scale) {
    switch (type) {
    case SQL_SHORT: return scale ? ColumnType::Double : ColumnType::SmallInt;
    case SQL_LONG: return scale ? ColumnType::Double : ColumnType::Integer;
    case SQL_INT64: return scale ? ColumnType::Double : ColumnType::BigInt;
    case SQL_DOUBLE: case SQL_D_FLOAT: return ColumnType::Double;
    case SQL_FLOAT: return ColumnType::Float;
    case SQL_TEXT: return ColumnType::Char;
    case SQL_VARYING: return ColumnType::VarChar;
    case SQL_TIMESTAMP: return ColumnType::Timestamp;
    case SQL_TYPE_DATE: return ColumnType::Date;
    case SQL_TYPE_TIME: return ColumnType::Time;
    case SQL_BLOB: return subType == 1 ? ColumnType::TextBlob : ColumnType::BinaryBlob;
    case SQL_BOOLEAN: return ColumnType::Boolean;
    default: return ColumnType::Other;
    }
}

// Firebird time fractions count ten-thousandths of a second, so frac / 10 gives milliseconds: 1234
// becomes 123 ms, dropping the last digit. The result is marked local time.
QDateTime decodeTimestamp(const ISC_TIMESTAMP& ts) {
    unsigned y, m, d, hh, mm, ss, frac;
    util()->decodeDate(ts.timestamp_date, &y, &m, &d);
    util()->decodeTime(ts.timestamp_time, &hh, &mm, &ss, &frac);
    return QDateTime(QDate(int(y), int(m), int(d)), QTime(int(hh), int(mm), int(ss), int(frac / 10)),
                     Qt::LocalTime);
}

// The reverse conversion: milliseconds times 10, so 123 ms is stored as 1230.
ISC_TIMESTAMP encodeTimestamp(const QDateTime& dt) {
    ISC_TIMESTAMP ts;
    QDate d = dt.date();
    QTime t = dt.time();
    ts.timestamp_date = util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
    ts.timestamp_time =
        util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()), unsigned(t.msec() * 10));
    return ts;
}

// scale is the power of ten applied to the stored integer: 12345 with scale -2 reads as 123.45.
double scaled(qint64 v, int scale) { return double(v) * std::pow(10.0, scale); }

} // namespace

QString translateParams(const QString& sql, std::vector<QString>& positionNames) {
    positionNames.clear();
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Literal or quoted identifier; a doubled quote stays inside.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    // A doubled quote is an escaped quote and is skipped as a pair, so the scan
                    // keeps looking for the real closing quote.
                    if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            // Steps past the closing quote; an unterminated literal runs to the end of the text.
            j = std::min(j + 1, n);
            out += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // The line comment stops before the newline, which the plain branch then copies.
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0) j = n;
            out += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed block comment takes the rest of the text.
            j = j < 0 ? n : j + 2;
            out += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql[i + 1])) {
            // Reached only when a name start follows the colon, so "::" or ":1" is copied as plain
            // text.
            qsizetype j = i + 1;
            while (j < n && isNamePart(sql[j])) ++j;
            positionNames.push_back(sql.mid(i + 1, j - i - 1).toUpper());
            out += QLatin1Char('?');
            i = j;
        } else if (c == QLatin1Char('?')) {
            positionNames.push_back(QString());
            out += c;
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

Statement::Statement(Transaction& transaction, const QString& sql, unsigned dialect)
    : tra_(&transaction), sql_(sql) {
    const QString translated = translateParams(sql, positionNames_);
    // paramNames_ keeps each distinct name once, in first-seen order; unnamed ? positions are left
    // out and can be set only with setParamAt.
    for (const QString& name : positionNames_)
        if (!name.isEmpty() && !paramNames_.contains(name))
            paramNames_.append(name);
    // One value slot per mark, so a name used twice has two slots, both filled by setParam.
    params_.resize(positionNames_.size());

    Attachment& att = tra_->attachment();
    if (!att.raw())
        throw Error(QStringLiteral("Database not connected"));
    const QByteArray text = codec::encode(translated);
    Firebird::ITransaction* tra = tra_->raw();
    stmt_ = detail::call([&](ThrowStatusWrapper* st) {
        // PREPARE_PREFETCH_METADATA asks the engine to return the metadata together with the
        // prepare.
        return att.raw()->prepare(st, tra, 0, text.constData(), dialect,
                                  Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    });
    try {
        inMeta_ = detail::call([&](ThrowStatusWrapper* st) { return stmt_->getInputMetadata(st); });
        outMeta_ = detail::call([&](ThrowStatusWrapper* st) { return stmt_->getOutputMetadata(st); });
        unsigned count = detail::call([&](ThrowStatusWrapper* st) { return outMeta_->getCount(st); });
        unsigned inCount = detail::call([&](ThrowStatusWrapper* st) { return inMeta_->getCount(st); });
        // If the engine counts a different number of input markers than the scanner found, the
        // statement is refused rather than binding values to the wrong positions.
        if (inCount != positionNames_.size())
            throw Error(QStringLiteral("Parameter count mismatch in statement: %1").arg(sql));
        columns_.reserve(count);
        outSlots_.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            detail::call([&](ThrowStatusWrapper* st) {
                Column c;
                QString alias = codec::decode(QByteArray(outMeta_->getAlias(st, i)));
                c.field = codec::decode(QByteArray(outMeta_->getField(st, i)));
                c.relation = codec::decode(QByteArray(outMeta_->getRelation(st, i)));
                // The column's name is its alias when it has one, else the underlying field name.
                c.name = alias.isEmpty() ? c.field : alias;
                OutSlot s;
                // The low bit of a type code marks the column as nullable; it is cleared so that
                // the switches compare against the bare SQL_ codes.
                s.type = outMeta_->getType(st, i) & ~1u;
                s.subType = unsigned(outMeta_->getSubType(st, i));
                s.length = outMeta_->getLength(st, i);
                s.scale = outMeta_->getScale(st, i);
                s.offset = outMeta_->getOffset(st, i);
                s.nullOffset = outMeta_->getNullOffset(st, i);
                c.type = columnType(s.type, int(s.subType), s.scale);
                c.size = int(s.length);
                c.scale = s.scale;
                c.nullable = outMeta_->isNullable(st, i);
                columns_.push_back(c);
                outSlots_.push_back(s);
            });
        }
        if (count) {
            unsigned len = detail::call([&](ThrowStatusWrapper* st) { return outMeta_->getMessageLength(st); });
            // One output buffer of the whole message length is shared by all columns, and each
            // column is read at its own offset and null offset.
            outBuffer_.assign(len, 0);
        }
        row_.resize(count);
    } catch (...) {
        // The destructor does not run for a half-built object, so everything acquired so far is
        // released here. The prepared statement is freed, or only released if free fails.
        if (inMeta_) inMeta_->release();
        if (outMeta_) outMeta_->release();
        try { detail::call([&](ThrowStatusWrapper* st) { stmt_->free(st); }); } catch (...) { stmt_->release(); }
        throw;
    }
}

// Closes any open cursor before freeing the statement; if free throws, release is the fallback.
Statement::~Statement() {
    close();
    if (inMeta_) inMeta_->release();
    if (outMeta_) outMeta_->release();
    if (stmt_) {
        try {
            detail::call([&](ThrowStatusWrapper* st) { stmt_->free(st); });
        } catch (...) {
            stmt_->release();
        }
    }
}

bool Statement::hasParam(const QString& name) const { return paramNames_.contains(name.toUpper()); }

// Matches case-insensitively by upper-casing, and sets every position that carries the name. A
// name with no position throws.
void Statement::setParam(const QString& name, const QVariant& value) {
    const QString key = name.toUpper();
    bool found = false;
    for (size_t i = 0; i < positionNames_.size(); ++i)
        if (positionNames_[i] == key) {
            params_[i] = value;
            found = true;
        }
    if (!found)
        throw Error(QStringLiteral("Parameter %1 not found").arg(name));
}

// Positions count all marks in text order from 0, named and unnamed alike.
void Statement::setParamAt(int position, const QVariant& value) {
    if (position < 0 || size_t(position) >= params_.size())
        throw Error(QStringLiteral("Parameter index %1 out of range").arg(position));
    params_[size_t(position)] = value;
}

void Statement::clearParams() {
    for (auto& p : params_) p = QVariant();
}

// Returns the first column whose name (alias or field) matches case-insensitively, or -1.
int Statement::columnIndex(const QString& name) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Builds the input message from the parameter values. Each value travels in
// its own type (text as VARCHAR of its length, integers, doubles,
// timestamps); the server converts it to the parameter's type.
void Statement::fillInput(std::vector<unsigned char>& buffer, Firebird::IMessageMetadata*& meta) {
    meta = nullptr;
    const unsigned count = unsigned(params_.size());
    // With no markers, meta stays null and the run passes no input message.
    if (!count)
        return;
    Firebird::IAttachment* att = tra_->attachment().raw();
    Firebird::ITransaction* tra = tra_->raw();

    struct Prepared { int kind; QByteArray bytes; qint64 integer = 0; double real = 0; ISC_TIMESTAMP ts{}; ISC_QUAD blob{}; };
    enum { Null, Text, Long, Int64, Real, Stamp, Blob };
    std::vector<Prepared> values(count);

    // The builder starts from the described input metadata, and each non-null value overrides its
    // slot's type, so the message carries the value's own type and the server converts it.
    Firebird::IMetadataBuilder* builder =
        detail::call([&](ThrowStatusWrapper* st) { return inMeta_->getBuilder(st); });
    // Releases the builder on every exit, including the throws below.
    struct Rel { Firebird::IMetadataBuilder* b; ~Rel() { b->release(); } } relBuilder{builder};

    for (unsigned i = 0; i < count; ++i) {
        const QVariant& v = params_[i];
        unsigned described = detail::call([&](ThrowStatusWrapper* st) { return inMeta_->getType(st, i); }) & ~1u;
        int subType = detail::call([&](ThrowStatusWrapper* st) { return inMeta_->getSubType(st, i); });
        Prepared& p = values[i];
        // Null or invalid values keep the described type; only their null indicator is written
        // later.
        if (v.isNull() || !v.isValid()) {
            p.kind = Null;
            continue;
        }
        // The blob is written first and the message carries only its id. Byte arrays go as they
        // are and anything else as encoded text. The data goes in segments of at most 32768 bytes,
        // e.g. 70000 bytes go as 32768, 32768 and 4464.
        if (described == SQL_BLOB) {
            p.kind = Blob;
            QByteArray bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : codec::encode(v.toString());
            Firebird::IBlob* blob = detail::call([&](ThrowStatusWrapper* st) {
                return att->createBlob(st, tra, &p.blob, 0, nullptr);
            });
            try {
                for (qsizetype off = 0; off < bytes.size(); off += 32768) {
                    unsigned len = unsigned(std::min<qsizetype>(32768, bytes.size() - off));
                    detail::call([&](ThrowStatusWrapper* st) { blob->putSegment(st, len, bytes.constData() + off); });
                }
                detail::call([&](ThrowStatusWrapper* st) { blob->close(st); });
            } catch (...) {
                try { detail::call([&](ThrowStatusWrapper* st) { blob->cancel(st); }); } catch (...) { blob->release(); }
                throw;
            }
            detail::call([&](ThrowStatusWrapper* st) {
                // Adding 1 sets the nullable bit, so the message's null indicator is honoured for
                // this slot.
                builder->setType(st, i, SQL_BLOB + 1);
                builder->setSubType(st, i, subType);
            });
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::ULong: {
            qint64 x = v.toLongLong();
            p.integer = x;
            // Values that fit in 32 bits go as INTEGER and others as BIGINT; e.g. 3000000000 goes
            // as BIGINT.
            p.kind = (x >= INT32_MIN && x <= INT32_MAX) ? Long : Int64;
            detail::call([&](ThrowStatusWrapper* st) {
                builder->setType(st, i, (p.kind == Long ? SQL_LONG : SQL_INT64) + 1);
                builder->setLength(st, i, p.kind == Long ? 4 : 8);
                builder->setScale(st, i, 0);
            });
            break;
        }
        case QMetaType::Double:
        case QMetaType::Float:
            p.kind = Real;
            p.real = v.toDouble();
            detail::call([&](ThrowStatusWrapper* st) {
                builder->setType(st, i, SQL_DOUBLE + 1);
                builder->setLength(st, i, 8);
                builder->setScale(st, i, 0);
            });
            break;
        case QMetaType::QDateTime:
        case QMetaType::QDate: {
            // A date becomes a timestamp at the start of that day.
            QDateTime dt = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
            if (!dt.isValid())
                throw Error(QStringLiteral("Invalid date value for parameter %1").arg(positionNames_[i]));
            p.kind = Stamp;
            p.ts = encodeTimestamp(dt);
            detail::call([&](ThrowStatusWrapper* st) {
                builder->setType(st, i, SQL_TIMESTAMP + 1);
                builder->setLength(st, i, sizeof(ISC_TIMESTAMP));
            });
            break;
        }
        default: {
            p.kind = Text;
            p.bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : codec::encode(v.toString());
            // Text longer than 32765 bytes is refused before the message is built.
            if (p.bytes.size() > 32765)
                throw Error(QStringLiteral("Text parameter %1 is too long").arg(positionNames_[i]));
            detail::call([&](ThrowStatusWrapper* st) {
                builder->setType(st, i, SQL_VARYING + 1);
                // The length is at least 1 so that an empty string still gets a valid VARCHAR
                // slot; its written length prefix stays 0.
                builder->setLength(st, i, unsigned(std::max<qsizetype>(1, p.bytes.size())));
                // Character set 0 (NONE) makes the engine take the bytes as given.
                builder->setCharSet(st, i, 0);
            });
            break;
        }
        }
    }
    // The metadata is fixed only after every slot's type is set; offsets and length come from it,
    // not from inMeta_.
    meta = detail::call([&](ThrowStatusWrapper* st) { return builder->getMetadata(st); });
    try {
        unsigned len = detail::call([&](ThrowStatusWrapper* st) { return meta->getMessageLength(st); });
        buffer.assign(len, 0);
        for (unsigned i = 0; i < count; ++i) {
            unsigned off = detail::call([&](ThrowStatusWrapper* st) { return meta->getOffset(st, i); });
            unsigned nullOff = detail::call([&](ThrowStatusWrapper* st) { return meta->getNullOffset(st, i); });
            unsigned char* data = buffer.data() + off;
            const Prepared& p = values[i];
            *reinterpret_cast<short*>(buffer.data() + nullOff) = p.kind == Null ? -1 : 0;
            switch (p.kind) {
            case Null: break;
            case Text: {
                // VARCHAR layout is a 2-byte length followed by the bytes.
                auto l = static_cast<unsigned short>(p.bytes.size());
                std::memcpy(data, &l, 2);
                std::memcpy(data + 2, p.bytes.constData(), size_t(p.bytes.size()));
                break;
            }
            case Long: { auto x = static_cast<qint32>(p.integer); std::memcpy(data, &x, 4); break; }
            case Int64: std::memcpy(data, &p.integer, 8); break;
            case Real: std::memcpy(data, &p.real, 8); break;
            case Stamp: std::memcpy(data, &p.ts, sizeof p.ts); break;
            case Blob: std::memcpy(data, &p.blob, sizeof p.blob); break;
            }
        }
    } catch (...) {
        // On failure the built metadata is released and meta set to null, so the caller's guard
        // finds nothing to release twice.
        meta->release();
        meta = nullptr;
        throw;
    }
}

// Closes any previous cursor, builds the input, and opens a cursor whose rows are described by
// outMeta_. Rel releases the input metadata once openCursor returns or throws.
void Statement::open() {
    close();
    std::vector<unsigned char> in;
    Firebird::IMessageMetadata* meta = nullptr;
    fillInput(in, meta);
    struct Rel { Firebird::IMessageMetadata* m; ~Rel() { if (m) m->release(); } } rel{meta};
    Firebird::ITransaction* tra = tra_->raw();
    cursor_ = detail::call([&](ThrowStatusWrapper* st) {
        return stmt_->openCursor(st, tra, meta, meta ? in.data() : nullptr, outMeta_, 0);
    });
}

// Fetches the next row into outBuffer_ and decodes it into row_. At the end of the data the cursor
// is closed, so later calls return false without calling the engine.
bool Statement::fetch() {
    if (!cursor_)
        return false;
    int r = detail::call([&](ThrowStatusWrapper* st) { return cursor_->fetchNext(st, outBuffer_.data()); });
    if (r != Firebird::IStatus::RESULT_OK) {
        close();
        return false;
    }
    readRow();
    return true;
}

// cursor_ is cleared before the engine call so that a throwing close cannot leave it set; release
// is the fallback when close fails.
void Statement::close() {
    if (!cursor_)
        return;
    Firebird::IResultSet* c = cursor_;
    cursor_ = nullptr;
    try {
        detail::call([&](ThrowStatusWrapper* st) { c->close(st); });
    } catch (...) {
        c->release();
    }
}

// Decodes each slot of outBuffer_ into row_. A nonzero null indicator gives an invalid QVariant
// and scaled integers become doubles. CHAR keeps its padding, VARCHAR reads its 2-byte length
// prefix, and all text goes through codec::decode.
void Statement::readRow() {
    const unsigned char* buf = outBuffer_.data();
    row_.resize(outSlots_.size());
    for (size_t i = 0; i < outSlots_.size(); ++i) {
        const OutSlot& s = outSlots_[i];
        QVariant& out = row_[i];
        if (*reinterpret_cast<const short*>(buf + s.nullOffset)) {
            out = QVariant();
            continue;
        }
        const unsigned char* d = buf + s.offset;
        switch (s.type) {
        case SQL_SHORT: {
            qint16 x; std::memcpy(&x, d, 2);
            out = s.scale ? QVariant(scaled(x, s.scale)) : QVariant(int(x));
            break;
        }
        case SQL_LONG: {
            qint32 x; std::memcpy(&x, d, 4);
            out = s.scale ? QVariant(scaled(x, s.scale)) : QVariant(int(x));
            break;
        }
        case SQL_INT64: {
            qint64 x; std::memcpy(&x, d, 8);
            out = s.scale ? QVariant(scaled(x, s.scale)) : QVariant(x);
            break;
        }
        case SQL_DOUBLE: case SQL_D_FLOAT: { double x; std::memcpy(&x, d, 8); out = x; break; }
        case SQL_FLOAT: { float x; std::memcpy(&x, d, 4); out = double(x); break; }
        case SQL_TEXT: out = codec::decode(reinterpret_cast<const char*>(d), s.length); break;
        case SQL_VARYING: {
            unsigned short l; std::memcpy(&l, d, 2);
            out = codec::decode(reinterpret_cast<const char*>(d + 2), l);
            break;
        }
        case SQL_TIMESTAMP: { ISC_TIMESTAMP ts; std::memcpy(&ts, d, sizeof ts); out = decodeTimestamp(ts); break; }
        case SQL_TYPE_DATE: {
            ISC_DATE x; std::memcpy(&x, d, sizeof x);
            unsigned y, m, dd; util()->decodeDate(x, &y, &m, &dd);
            out = QDate(int(y), int(m), int(dd));
            break;
        }
        case SQL_TYPE_TIME: {
            ISC_TIME x; std::memcpy(&x, d, sizeof x);
            unsigned h, m, sec, f; util()->decodeTime(x, &h, &m, &sec, &f);
            out = QTime(int(h), int(m), int(sec), int(f / 10));
            break;
        }
        case SQL_BOOLEAN: out = bool(*d); break;
        // A blob column carries only an id. The blob is opened in the statement's transaction and
        // read to the end here, so each fetched row with blobs makes extra engine calls. Subtype 1
        // becomes text and other subtypes stay bytes.
        case SQL_BLOB: {
            ISC_QUAD id; std::memcpy(&id, d, sizeof id);
            Firebird::IAttachment* att = tra_->attachment().raw();
            Firebird::ITransaction* tra = tra_->raw();
            Firebird::IBlob* blob = detail::call([&](ThrowStatusWrapper* st) {
                return att->openBlob(st, tra, &id, 0, nullptr);
            });
            QByteArray bytes;
            try {
                char chunk[32768];
                for (;;) {
                    unsigned got = 0;
                    int r = detail::call([&](ThrowStatusWrapper* st) {
                        return blob->getSegment(st, sizeof chunk, chunk, &got);
                    });
                    // Reads until NO_DATA, appending every segment result that has data, including
                    // partial segments.
                    if (r == Firebird::IStatus::RESULT_NO_DATA) break;
                    bytes.append(chunk, got);
                }
                detail::call([&](ThrowStatusWrapper* st) { blob->close(st); });
            } catch (...) {
                blob->release();
                throw;
            }
            out = s.subType == 1 ? QVariant(codec::decode(bytes)) : QVariant(bytes);
            break;
        }
        default: out = QVariant(); break;
        }
    }
}

// A select opens a cursor, keeps at most its first row in row_ (all null when there is none) and
// closes the cursor again. Any other statement runs in one call, and output it returns is read
// into row_.
void Statement::execute() {
    close();
    std::vector<unsigned char> in;
    Firebird::IMessageMetadata* meta = nullptr;
    fillInput(in, meta);
    struct Rel { Firebird::IMessageMetadata* m; ~Rel() { if (m) m->release(); } } rel{meta};
    Firebird::ITransaction* tra = tra_->raw();
    unsigned type = detail::call([&](ThrowStatusWrapper* st) { return stmt_->getType(st); });
    if (type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd) {
        // A select run for its side effects or its first row.
        cursor_ = detail::call([&](ThrowStatusWrapper* st) {
            return stmt_->openCursor(st, tra, meta, meta ? in.data() : nullptr, outMeta_, 0);
        });
        if (!fetch())
            for (auto& v : row_) v = QVariant();
        close();
        return;
    }
    bool hasOut = !outSlots_.empty();
    detail::call([&](ThrowStatusWrapper* st) {
        stmt_->execute(st, tra, meta, meta ? in.data() : nullptr, hasOut ? outMeta_ : nullptr,
                       hasOut ? outBuffer_.data() : nullptr);
    });
    if (hasOut)
        readRow();
}

// Returns the rows the last run touched, as the engine counts them.
qint64 Statement::affectedRows() const {
    return qint64(detail::call([&](ThrowStatusWrapper* st) { return stmt_->getAffectedRecords(st); }));
}

} // namespace fb
