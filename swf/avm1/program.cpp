/*
 * Decodes one block of action bytes into instructions lazily, keyed by byte offset: `at()` looks
 * the offset up in `index_`, and on the first visit `decode` parses that record, appends it to
 * `insns_` and records its position. Variable-length payloads (strings, Push items, constant
 * pools, function and try definitions) go into side tables, and the instruction's `a`/`b` fields
 * carry either indexes into those tables or absolute jump targets. Every string is created through
 * the heap and also kept in `owned_`, so the collector can mark it for as long as the program is
 * alive.
 */
#include "swf/avm1/program.h"

#include "swf/avm1/heap.h"

#include <cstring>

namespace kc::swf::avm1 {

namespace {

// Little-endian: the bytes 0x34 0x12 give 0x1234. Bytes are cast to unsigned first so that a high
// byte does not sign-extend.
std::uint16_t u16(const char* p) {
  return std::uint16_t(std::uint8_t(p[0]) | (std::uint8_t(p[1]) << 8));
}
// Little-endian 32-bit read; the caller must already have checked that four bytes are in range.
std::uint32_t u32(const char* p) {
  return std::uint32_t(std::uint8_t(p[0])) | std::uint32_t(std::uint8_t(p[1])) << 8 |
         std::uint32_t(std::uint8_t(p[2])) << 16 | std::uint32_t(std::uint8_t(p[3])) << 24;
}

}  // namespace

// `index_` has one slot more than the block holds, so the offset equal to `size()` (where the last
// record's `next` points) can be looked up and cached like any other.
Program::Program(const QByteArray& bytes, int version, Heap& heap)
    : bytes_(bytes.constData(), bytes.size()),  // our own copy: the caller's may be raw data
      version_(version), heap_(heap), index_(size_t(bytes.size()) + 1, 0) {}

int Program::addString(Str* s) {
  strings_.push_back(s);
  return int(strings_.size() - 1);
}

// Reads up to the NUL terminator or `end`, whichever comes first. An unterminated string takes the
// rest of the record. For example, the bytes "ab\0c" with `pos` 0 and `end` 4 give "ab" and leave
// `pos` at 3.
Str* Program::readString(std::uint32_t& pos, std::uint32_t end) {
  const char* d = bytes_.constData();
  std::uint32_t stop = pos;
  while (stop < end && d[stop] != 0) ++stop;
  // Before SWF 6 strings are bytes in the author's code page, read as Latin-1; from 6, UTF-8.
  const QString text = version_ >= 6 ? QString::fromUtf8(d + pos, qsizetype(stop - pos))
                                     : QString::fromLatin1(d + pos, qsizetype(stop - pos));
  // Steps over the terminator only when one was found, so `pos` never passes `end`.
  pos = stop < end ? stop + 1 : end;
  Str* s = heap_.string(text);
  // Kept here because `strings_`, pools and function definitions hold these pointers without
  // rooting them.
  owned_.push_back(s);
  return s;
}

// Every outcome, including a failed one, is appended and indexed, so a later `at()` on this offset
// returns the cached copy without parsing again. Any malformed record becomes code 0 with `next =
// size`, which stops the interpreter.
Insn Program::decode(std::uint32_t pc) {
  Insn in;
  const std::uint32_t size = this->size();
  const char* d = bytes_.constData();
  // Reaching or passing the end of the block reads as End.
  if (pc >= size) {
    in.code = 0;
    in.next = size;
  } else {
    const std::uint8_t code = std::uint8_t(d[pc]);
    in.code = code;
    in.next = pc + 1;
    // Codes from 0x80 up carry a 16-bit payload length after the code byte. Lower codes are a
    // single byte with no payload.
    if (code >= 0x80) {
      // The code byte and the two length bytes must all fit.
      if (pc + 3 > size) {
        in.code = 0;
        in.next = size;
      } else {
        const std::uint32_t len = u16(d + pc + 1);
        const std::uint32_t start = pc + 3, end = start + len;
        if (end > size) {
          in.code = 0;  // the record claims more than the block holds
          in.next = size;
        } else {
          in.next = end;
          // Checks against the record's own end, not the block's. A field the record is too short
          // to hold reads as 0 instead of borrowing bytes from the next record.
          auto has = [&](std::uint32_t pos, std::uint32_t n) { return pos + n <= end; };
          switch (code) {
            case 0x81:  // GotoFrame
              in.a = has(start, 2) ? u16(d + start) : 0;
              break;
            case 0x83: {  // GetURL
              std::uint32_t pos = start;
              // Each GetURL string is appended to `strings_`; `a` and `b` are its two indexes.
              in.a = addString(readString(pos, end));
              in.b = addString(readString(pos, end));
              break;
            }
            case 0x87:  // StoreRegister
            case 0x9A:  // GetURL2 flags
              in.a = has(start, 1) ? std::uint8_t(d[start]) : 0;
              break;
            case 0x88: {  // ConstantPool
              std::vector<Str*> pool;
              if (has(start, 2)) {
                const std::uint32_t count = u16(d + start);
                std::uint32_t pos = start + 2;
                // Stops early when the payload runs out. A declared count of 5 with only two
                // strings present yields a pool of two.
                for (std::uint32_t i = 0; i < count && pos < end; ++i)
                  pool.push_back(readString(pos, end));
              }
              pools_.push_back(std::move(pool));
              // An empty pool is still stored, so `a` always names a valid entry.
              in.a = int(pools_.size() - 1);
              break;
            }
            case 0x8A:  // WaitForFrame
              in.a = has(start, 2) ? u16(d + start) : 0;
              in.b = has(start, 3) ? std::uint8_t(d[start + 2]) : 0;
              break;
            case 0x8D:  // WaitForFrame2
              in.b = has(start, 1) ? std::uint8_t(d[start]) : 0;
              break;
            case 0x8B:  // SetTarget
            case 0x8C: {  // GotoLabel
              std::uint32_t pos = start;
              in.a = addString(readString(pos, end));
              break;
            }
            case 0x9F:  // GotoFrame2
              in.a = has(start, 1) ? std::uint8_t(d[start]) : 0;
              // The second 16-bit field is read only when the flag byte has the 2 bit set;
              // otherwise `b` stays 0.
              in.b = (in.a & 2) && has(start, 3) ? u16(d + start + 1) : 0;
              break;
            case 0x99:  // Jump
            case 0x9D:  // If
              // The target is relative to the end of the record. A record at offset 10 with length
              // 2 ends at 15, so an offset of -5 targets 10. A missing offset falls through to the
              // next record.
              in.a = has(start, 2) ? std::int32_t(end) + std::int16_t(u16(d + start))
                                   : std::int32_t(end);
              break;
            case 0x96: {  // Push
              // `a` is the first index into `pushes_` and `b` (set below) is how many items follow
              // it.
              in.a = int(pushes_.size());
              std::uint32_t pos = start;
              while (pos < end) {
                PushItem item;
                const std::uint8_t type = std::uint8_t(d[pos++]);
                bool ok = true;
                switch (type) {
                  case 0: item.value = Value::string(readString(pos, end)); break;
                  case 1:
                    if ((ok = has(pos, 4))) {
                      const std::uint32_t bits = u32(d + pos);
                      float f;
                      // Reinterprets the 32 bits as an IEEE single; `memcpy` avoids type-punning
                      // through pointers.
                      std::memcpy(&f, &bits, 4);
                      item.value = Value::number(double(f));
                      pos += 4;
                    }
                    break;
                  case 2: item.value = Value::null(); break;
                  case 3: item.value = Value::undefined(); break;
                  case 4:
                    if ((ok = has(pos, 1))) {
                      item.kind = PushItem::Register;
                      item.index = std::uint8_t(d[pos++]);
                    }
                    break;
                  case 5:
                    if ((ok = has(pos, 1))) item.value = Value::boolean(d[pos++] != 0);
                    break;
                  case 6:
                    if ((ok = has(pos, 8))) {
                      // The high word comes first, each word little-endian.
                      const std::uint64_t bits =
                          std::uint64_t(u32(d + pos)) << 32 | std::uint64_t(u32(d + pos + 4));
                      double v;
                      std::memcpy(&v, &bits, 8);
                      item.value = Value::number(v);
                      pos += 8;
                    }
                    break;
                  case 7:
                    if ((ok = has(pos, 4))) {
                      // The cast to `int32_t` keeps negative integers negative before widening to
                      // double.
                      item.value = Value::number(double(std::int32_t(u32(d + pos))));
                      pos += 4;
                    }
                    break;
                  case 8:
                    if ((ok = has(pos, 1))) {
                      item.kind = PushItem::Pool;
                      item.index = std::uint8_t(d[pos++]);
                    }
                    break;
                  case 9:
                    if ((ok = has(pos, 2))) {
                      item.kind = PushItem::Pool;
                      item.index = u16(d + pos);
                      pos += 2;
                    }
                    break;
                  default:
                    // Only the type byte is consumed; the next byte is read as another type byte.
                    continue;  // an unknown type byte is skipped, as older players do
                }
                // A truncated item ends the record; items already parsed are kept and counted.
                if (!ok) break;
                pushes_.push_back(item);
              }
              in.b = int(pushes_.size()) - in.a;
              break;
            }
            case 0x94: {  // With: the body follows the record
              // `a` is where the body starts and `b` where it ends, clamped to the block. `next`
              // skips past the body, so sequential decoding resumes after it.
              const std::uint32_t bodySize = has(start, 2) ? u16(d + start) : 0;
              in.a = std::int32_t(end);
              in.b = std::int32_t(std::min<std::uint32_t>(end + bodySize, size));
              in.next = std::uint32_t(in.b);
              break;
            }
            case 0x9B:    // DefineFunction
            case 0x8E: {  // DefineFunction2
              FunctionDef f;
              f.v2 = code == 0x8E;
              std::uint32_t pos = start;
              f.name = readString(pos, end);
              // `pos` advances past the count even when it is missing; the parameter loop then
              // finds no room and reads nothing.
              std::uint32_t params = has(pos, 2) ? u16(d + pos) : 0;
              pos += 2;
              if (f.v2) {
                // DefineFunction2 adds a register count byte and a 16-bit flags word before the
                // parameters.
                f.registerCount = has(pos, 1) ? std::uint8_t(d[pos]) : 0;
                f.flags = has(pos + 1, 2) ? u16(d + pos + 1) : 0;
                pos += 3;
              }
              // Each parameter needs at least two more bytes, so a count larger than the payload
              // stops at what is actually there.
              for (std::uint32_t i = 0; i < params && pos + 2 <= end; ++i) {
                if (f.v2) f.paramRegisters.push_back(std::uint8_t(d[pos++]));
                f.params.push_back(readString(pos, end));
              }
              // The body size is the record's last field.
              const std::uint32_t bodySize = end >= start + 2 ? u16(d + end - 2) : 0;
              // The body begins right after the record. Setting `next` to its clamped end makes
              // the defining code skip over the body instead of running it inline.
              f.start = end;
              f.end = std::min<std::uint32_t>(end + bodySize, size);
              functions_.push_back(std::move(f));
              in.a = int(functions_.size() - 1);
              in.next = functions_.back().end;
              break;
            }
            case 0x8F: {  // Try: try, catch and finally bodies follow the record
              TryDef t;
              // Seven bytes cover the flag byte and the three 16-bit body sizes.
              if (len >= 7) {
                t.flags = std::uint8_t(d[start]);
                const std::uint32_t trySize = u16(d + start + 1), catchSize = u16(d + start + 3),
                                    finallySize = u16(d + start + 5);
                std::uint32_t pos = start + 7;
                // Flag 4 selects a register for the caught value; otherwise a variable name
                // follows.
                if (t.flags & 4)
                  t.reg = has(pos, 1) ? std::uint8_t(d[pos]) : 0;
                else
                  t.name = readString(pos, end);
                t.tryStart = end;
                // The bodies sit back to back, each clamped to the block. With `end` 100 and sizes
                // 10, 5 and 0, catch starts at 110, finally at 115, and the whole construct ends
                // at 115.
                t.catchStart = std::min<std::uint32_t>(t.tryStart + trySize, size);
                t.finallyStart = std::min<std::uint32_t>(t.catchStart + catchSize, size);
                t.end = std::min<std::uint32_t>(t.finallyStart + finallySize, size);
              } else {
                t.tryStart = t.catchStart = t.finallyStart = t.end = end;  // a bogus empty try
              }
              tries_.push_back(t);
              in.a = int(tries_.size() - 1);
              in.next = t.end;
              break;
            }
            default:
              break;
          }
        }
      }
    }
  }
  insns_.push_back(in);
  // Stores position + 1 so that 0 in `index_` means "not decoded yet".
  if (pc <= size) index_[pc] = std::int32_t(insns_.size());
  return in;
}

}  // namespace kc::swf::avm1
