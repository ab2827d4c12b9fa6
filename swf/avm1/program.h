#pragma once
// One block of action records (a DoAction body, a clip event's actions, a button condition),
// decoded on demand into instructions indexed by byte offset. Decoding by offset rather than in
// one pass keeps jumps into the middle of a record (obfuscated movies do that) well defined,
// and no instruction ever reads past the end of its block: a record whose length overruns the
// block decodes as End.

#include "swf/avm1/value.h"

#include <QByteArray>

#include <cstdint>
#include <deque>
#include <vector>

namespace kc::swf::avm1 {

class Heap;

struct Insn {
  std::uint8_t code = 0;   // the action code; 0 ends the block
  std::uint32_t next = 0;  // offset of the following record (after any body)
  std::int32_t a = 0, b = 0;
};

// One value of a Push record.
struct PushItem {
  enum Kind : std::uint8_t { Constant, Register, Pool } kind = Constant;
  std::uint16_t index = 0;  // register or pool index
  Value value;
};

// DefineFunction and DefineFunction2.
struct FunctionDef {
  Str* name = nullptr;
  std::vector<Str*> params;
  std::vector<std::uint8_t> paramRegisters;  // DefineFunction2: 0 = a named local
  int registerCount = 0;
  std::uint16_t flags = 0;
  bool v2 = false;
  std::uint32_t start = 0, end = 0;  // body
};

enum FunctionFlag : std::uint16_t {
  PreloadThis = 0x0001,
  SuppressThis = 0x0002,
  PreloadArguments = 0x0004,
  SuppressArguments = 0x0008,
  PreloadSuper = 0x0010,
  SuppressSuper = 0x0020,
  PreloadRoot = 0x0040,
  PreloadParent = 0x0080,
  PreloadGlobal = 0x0100,
};

struct TryDef {
  std::uint8_t flags = 0;  // 1 catch block, 2 finally block, 4 catch into a register
  std::uint32_t tryStart = 0, catchStart = 0, finallyStart = 0, end = 0;
  std::uint8_t reg = 0;
  Str* name = nullptr;
};

class Program {
 public:
  Program(const QByteArray& bytes, int version, Heap& heap);

  // The instruction at a byte offset inside the block (decoded the first time it is reached).
  Insn at(std::uint32_t pc) {
    const std::int32_t i = index_[pc];
    return i ? insns_[size_t(i - 1)] : decode(pc);
  }
  std::uint32_t size() const { return std::uint32_t(bytes_.size()); }
  const QByteArray& bytes() const { return bytes_; }

  const PushItem& push(int i) const { return pushes_[size_t(i)]; }
  const std::vector<Str*>& pool(int i) const { return pools_[size_t(i)]; }
  const FunctionDef& function(int i) const { return functions_[size_t(i)]; }
  const TryDef& tryDef(int i) const { return tries_[size_t(i)]; }
  Str* string(int i) const { return strings_[size_t(i)]; }
  // Everything the collector must keep while the program lives.
  const std::vector<Str*>& ownedStrings() const { return owned_; }

 private:
  Insn decode(std::uint32_t pc);
  Str* readString(std::uint32_t& pos, std::uint32_t end);
  int addString(Str* s);

  QByteArray bytes_;
  int version_;
  Heap& heap_;
  std::vector<std::int32_t> index_;  // offset -> instruction + 1
  std::vector<Insn> insns_;
  std::vector<PushItem> pushes_;
  // Deques: functions and frames keep pointers to these while more get decoded.
  std::deque<std::vector<Str*>> pools_;
  std::deque<FunctionDef> functions_;
  std::deque<TryDef> tries_;
  std::vector<Str*> strings_;
  std::vector<Str*> owned_;
};

}  // namespace kc::swf::avm1
