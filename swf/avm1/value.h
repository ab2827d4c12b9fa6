#pragma once
// The values a script handles: undefined, null, booleans, numbers (IEEE doubles), immutable
// UTF-16 strings and objects (clips are objects). Strings and objects belong to the collector
// (heap.h), so a Value is a plain 16-byte copyable thing; the collector only runs between
// frames, when no script holds values on the native stack.

#include <QString>
#include <QStringView>

#include <cstdint>
#include <cstring>

namespace kc::swf::avm1 {

class Object;

// An immutable string, allocated with its characters right behind it.
struct Str {
  bool marked = false;
  mutable bool hashed = false;
  // Lazily worked out: does the name hold ':' '.' '/' (a path), which display property it is.
  mutable std::int8_t pathInfo = -1;   // -1 unknown, 0 plain, bit 1 ':', 2 '.', 4 '/'
  mutable std::int8_t propIndex = -2;  // -2 unknown, -1 none, else 0..21
  mutable std::uint32_t hash = 0;
  std::uint32_t length = 0;

  const char16_t* chars() const { return reinterpret_cast<const char16_t*>(this + 1); }
  char16_t* chars() { return reinterpret_cast<char16_t*>(this + 1); }
  QStringView view() const { return QStringView(chars(), qsizetype(length)); }
  QString toQString() const { return view().toString(); }
  bool isEmpty() const { return length == 0; }
};

enum class Type : std::uint8_t { Undefined, Null, Boolean, Number, String, Object };

class Value {
 public:
  Value() : type_(Type::Undefined), n_(0) {}
  static Value undefined() { return Value(); }
  static Value null() {
    Value v;
    v.type_ = Type::Null;
    return v;
  }
  static Value boolean(bool b) {
    Value v;
    v.type_ = Type::Boolean;
    v.n_ = 0;
    v.b_ = b;
    return v;
  }
  static Value number(double n) {
    Value v;
    v.type_ = Type::Number;
    v.n_ = n;
    return v;
  }
  static Value string(Str* s) {
    Value v;
    v.type_ = Type::String;
    v.s_ = s;
    return v;
  }
  static Value object(Object* o) {
    if (!o) return null();
    Value v;
    v.type_ = Type::Object;
    v.o_ = o;
    return v;
  }

  Type type() const { return type_; }
  bool isUndefined() const { return type_ == Type::Undefined; }
  bool isNull() const { return type_ == Type::Null; }
  bool isNullish() const { return type_ <= Type::Null; }
  bool isBoolean() const { return type_ == Type::Boolean; }
  bool isNumber() const { return type_ == Type::Number; }
  bool isString() const { return type_ == Type::String; }
  bool isObject() const { return type_ == Type::Object; }
  bool isPrimitive() const { return type_ != Type::Object; }

  bool asBoolean() const { return b_; }
  double asNumber() const { return n_; }
  Str* asString() const { return s_; }
  Object* asObject() const { return o_; }
  Object* objectOrNull() const { return type_ == Type::Object ? o_ : nullptr; }

 private:
  Type type_;
  union {
    bool b_;
    double n_;
    Str* s_;
    Object* o_;
  };
};

// --- Conversions that need no object (the machine adds valueOf/toString calls around them) ---

// ToNumber of a string by the rules of the given file version (SWF 4: longest numeric prefix
// else 0; 5: decimal grammar; 6+: also 0x hexadecimal and leading-0 octal).
double stringToNumber(QStringView s, int version);
// The reference player's number text: 15 significant digits, positional between 1e-5 and
// 1e15, exponential outside ("1e+21", "1.5e-7").
QString numberToString(double d);
// Number.prototype.toString(radix) for a radix other than 10: the value truncated to 32 bits.
QString numberToRadixString(double d, int radix);
std::int32_t toInt32(double d);
// A script number as an integer for sizes, depths and indexes: truncated and held within
// [lo, hi] (NaN gives 0 held within the range). Never a conversion that overflows.
inline std::int64_t clampToInteger(double d, std::int64_t lo, std::int64_t hi) {
  if (!(d == d)) return lo > 0 ? lo : (hi < 0 ? hi : 0);
  if (d <= double(lo)) return lo;
  if (d >= double(hi)) return hi;
  return std::int64_t(d);
}
std::uint32_t toUint32(double d);
std::uint16_t toUint16(double d);

// parseInt/parseFloat of the global object.
// radix 0: none given (0x gives hexadecimal, a leading 0 with octal digits octal).
double parseIntText(QStringView s, int radix);
double parseFloatText(QStringView s);

// True when s is a canonical array index ("0", "17", not "07" or "1.0"), with the index.
bool arrayIndexOf(QStringView s, std::uint32_t* index);

}  // namespace kc::swf::avm1
