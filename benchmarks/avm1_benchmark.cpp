// The ActionScript interpreter on typical decoration work, in nanoseconds per action: an
// arithmetic loop, clip property reads and writes, function calls, and 200 clips easing
// towards the pointer in their onEnterFrame (the mouse-follow decorations' frame).
// Target: about 50 ns or less per simple action.

#include "benchmarks/ratio_reporter.h"
#include "swf/avm1/headless.h"
#include "tools/swf_writer.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

using namespace kc;
using swf::avm1::HeadlessPlayer;

QByteArray assembled(const char* text) {
  QString error;
  const QByteArray b = swfw::assembleActions(QString::fromUtf8(text), &error);
  if (!error.isEmpty()) std::fprintf(stderr, "assembly: %s\n", qPrintable(error));
  return b;
}

// A movie with a 20 px square clip "dot" exported as "dot", and `setup` run on frame 1; the
// root stays on frame 1.
std::unique_ptr<HeadlessPlayer> player(const char* setup) {
  swfw::MovieWriter w(QSize(550, 400), 30, 7);
  swfw::Shape square;
  square.fills = {swfw::FillStyle::solid(Qt::red)};
  square.rect(QRect(0, 0, 400, 400), 1);
  w.defineShape(1, 1, square);
  swfw::TagStream dot;
  dot.placeObject2(swfw::Place::newAt(1, 1));
  dot.showFrame();
  w.defineSprite(2, dot);
  w.exportAssets({{2, "dot"}});
  w.placeObject2(swfw::Place::newAt(1, 2).withName("dot"));
  w.doActionBytes(assembled(setup));
  w.showFrame();
  auto read = swf::avm1::readMovieDescription(w.finish());
  auto p = std::make_unique<HeadlessPlayer>(std::move(*read.movie));
  p->start();
  return p;
}

// Runs `work` (a function named "work" defined by the setup) once per iteration and reports
// nanoseconds per action executed.
void runWork(benchmark::State& state, const char* setup) {
  auto p = player(setup);
  const QByteArray call = assembled("push 0, \"work\"\ncallfunction\npop");
  swf::avm1::Vm& vm = p->vm();
  const std::int64_t before = vm.actionsRun();
  for (auto _ : state) {
    vm.tick();  // a fresh frame budget each time; the root has one frame and stays
    vm.runBlockNow(p->root(), call);
  }
  const double actions = double(vm.actionsRun() - before);
  state.counters["ns/action"] = benchmark::Counter(actions, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["actions/iteration"] = actions / double(state.iterations());
  if (!p->disabledReason().isEmpty()) state.SkipWithError(qPrintable(p->disabledReason()));
}

// sum += i * 2 for 10,000 values, in registers (DefineFunction2) as compilers of SWF 7 emit it.
void BM_ArithmeticLoop(benchmark::State& state) {
  runWork(state, R"(
push "work"
function2 () regs 3 {
  push 0
  storeregister 1
  pop
  push 0
  storeregister 2
  pop
  loop:
  push r:2, 10000
  less2
  not
  if done
  push r:1, r:2, 2
  multiply
  add2
  storeregister 1
  pop
  push r:2
  increment
  storeregister 2
  pop
  jump loop
  done:
  push r:1
  return
}
setvariable
)");
}
BENCHMARK(BM_ArithmeticLoop)->Unit(benchmark::kMicrosecond);

// The same loop with timeline variables, as SWF 5 movies write it.
void BM_VariableLoop(benchmark::State& state) {
  runWork(state, R"(
push "work"
function () {
  push "sum", 0
  setvariable
  push "i", 0
  setvariable
  loop:
  push "i"
  getvariable
  push 10000
  less2
  not
  if done
  push "sum", "sum"
  getvariable
  push "i"
  getvariable
  push 2
  multiply
  add2
  setvariable
  push "i", "i"
  getvariable
  increment
  setvariable
  jump loop
  done:
}
setvariable
)");
}
BENCHMARK(BM_VariableLoop)->Unit(benchmark::kMicrosecond);

// dot._x += (_xmouse - dot._x) / 5; dot._rotation += 1 -- 2,000 times.
void BM_ClipProperties(benchmark::State& state) {
  runWork(state, R"(
push "work"
function2 () regs 3 {
  push "dot"
  getvariable
  storeregister 1
  pop
  push 0
  storeregister 2
  pop
  loop:
  push r:2, 2000
  less2
  not
  if done
  push r:1, "_x", r:1, "_x"
  getmember
  push "_xmouse"
  getvariable
  push r:1, "_x"
  getmember
  subtract
  push 5
  divide
  add2
  setmember
  push r:1, "_rotation", r:1, "_rotation"
  getmember
  increment
  setmember
  push r:2
  increment
  storeregister 2
  pop
  jump loop
  done:
}
setvariable
)");
}
BENCHMARK(BM_ClipProperties)->Unit(benchmark::kMicrosecond);

// 2,000 calls of a two-argument function.
void BM_FunctionCalls(benchmark::State& state) {
  runWork(state, R"(
push "add"
function2 (r1:a, r2:b) regs 3 {
  push r:1, r:2
  add2
  return
}
setvariable
push "work"
function2 () regs 3 {
  push 0
  storeregister 2
  pop
  loop:
  push r:2, 2000
  less2
  not
  if done
  push r:2, 1, 2, "add"
  callfunction
  storeregister 1
  pop
  push r:2
  increment
  storeregister 2
  pop
  jump loop
  done:
}
setvariable
)");
}
BENCHMARK(BM_FunctionCalls)->Unit(benchmark::kMicrosecond);

// 200 clips attached once, each easing towards the pointer in its onEnterFrame; one frame of
// the movie per iteration, the pointer moving.
void BM_EnterFrame200Clips(benchmark::State& state) {
  auto p = player(R"(
push "ease"
function () {
  push "this"
  getvariable
  push "_x"
  push "this"
  getvariable
  push "_x"
  getmember
  push "_root"
  getvariable
  push "_xmouse"
  getmember
  push "this"
  getvariable
  push "_x"
  getmember
  subtract
  push "this"
  getvariable
  push "k"
  getmember
  divide
  add2
  setmember
  push "this"
  getvariable
  push "_y"
  push "this"
  getvariable
  push "_y"
  getmember
  push "_root"
  getvariable
  push "_ymouse"
  getmember
  push "this"
  getvariable
  push "_y"
  getmember
  subtract
  push "this"
  getvariable
  push "k"
  getmember
  divide
  add2
  setmember
}
setvariable
push 0
storeregister 1
pop
loop:
push r:1, 200
less2
not
if done
push r:1, "d", r:1
add2
push "dot", 3, "_root"
getvariable
push "attachMovie"
callmethod
storeregister 2
pop
push r:2, "k", r:1, 10
modulo
push 3
add2
setmember
push r:2, "onEnterFrame", "ease"
getvariable
setmember
push r:1
increment
storeregister 1
pop
jump loop
done:
)");
  swf::avm1::Vm& vm = p->vm();
  const std::int64_t before = vm.actionsRun();
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    p->mouseMove(275 + 200 * std::sin(frame * 0.05), 200 + 150 * std::cos(frame * 0.05));
    p->step();
  }
  const double actions = double(vm.actionsRun() - before);
  state.counters["ns/action"] =
      benchmark::Counter(actions, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["actions/frame"] = actions / double(state.iterations());
  if (!p->disabledReason().isEmpty()) state.SkipWithError(qPrintable(p->disabledReason()));
}
BENCHMARK(BM_EnterFrame200Clips)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
