#pragma once
// A small writer of Flash movies (SWF): enough of the format to make our own decorations and
// the fixture movies the player's tests check pixel by pixel. Coordinates are twips (20 per
// pixel) as in the file; shapes are given with absolute points and written as the relative
// edge records the format stores.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>
#include <vector>

namespace kc::swfw {

enum class Compression { None, Zlib, Lzma };  // FWS, CWS, ZWS

// [a c tx; b d ty]: a = ScaleX, b = RotateSkew0, c = RotateSkew1, d = ScaleY; tx, ty in twips.
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1;
  int tx = 0, ty = 0;
  static Matrix translate(int tx, int ty) { return {1, 0, 0, 1, tx, ty}; }
  static Matrix scale(double sx, double sy, int tx = 0, int ty = 0) { return {sx, 0, 0, sy, tx, ty}; }
};

// Multipliers in 8.8 (256 = 1.0), addends on the 0..255 scale.
struct ColorTransform {
  int mulR = 256, mulG = 256, mulB = 256, mulA = 256;
  int addR = 0, addG = 0, addB = 0, addA = 0;
};

struct GradientStop {
  int ratio = 0;  // 0..255
  QColor color;
};

struct FillStyle {
  enum Type {
    Solid = 0x00,
    Linear = 0x10,
    Radial = 0x12,
    Focal = 0x13,
    RepeatingBitmap = 0x40,
    ClippedBitmap = 0x41,
    RepeatingBitmapHard = 0x42,  // not smoothed
    ClippedBitmapHard = 0x43,
  };
  Type type = Solid;
  QColor color = Qt::black;
  Matrix matrix;  // gradient square (±16384) or bitmap pixels into shape twips
  std::vector<GradientStop> stops;
  int spread = 0;         // 0 pad, 1 reflect, 2 repeat
  int interpolation = 0;  // 0 sRGB, 1 linear RGB
  double focalPoint = 0;  // -1..1
  int bitmapId = 0;

  static FillStyle solid(QColor c) { FillStyle f; f.color = c; return f; }
  static FillStyle gradient(Type t, const Matrix& m, std::vector<GradientStop> s) {
    FillStyle f; f.type = t; f.matrix = m; f.stops = std::move(s); return f;
  }
  static FillStyle bitmap(Type t, int id, const Matrix& m) {
    FillStyle f; f.type = t; f.bitmapId = id; f.matrix = m; return f;
  }
};

struct LineStyle {
  int width = 20;  // twips
  QColor color = Qt::black;
  // The rest is written only in DefineShape4 (LINESTYLE2).
  int startCap = 0, endCap = 0;  // 0 round, 1 none, 2 square
  int join = 0;                  // 0 round, 1 bevel, 2 miter
  double miterLimit = 3;
  bool noHScale = false, noVScale = false, pixelHinting = false, noClose = false;
  std::optional<FillStyle> fill;
};

// Edge records with absolute points; the writer turns them into deltas.
class Shape {
 public:
  std::vector<FillStyle> fills;
  std::vector<LineStyle> lines;

  Shape& moveTo(int x, int y);
  Shape& fill0(int index);  // 1-based into the current arrays, 0 = none
  Shape& fill1(int index);
  Shape& line(int index);
  Shape& lineTo(int x, int y);
  Shape& curveTo(int cx, int cy, int x, int y);
  // Starts a new layer with new arrays (style indices then refer to these).
  Shape& newStyles(std::vector<FillStyle> f, std::vector<LineStyle> l);
  // Closed rectangle traced clockwise on screen, fill on the right (fill1) side.
  Shape& rect(const QRect& r, int fill1Index, int lineIndex = 0);

  struct Record {
    enum Kind { Style, Line, Curve } kind = Style;
    std::optional<QPoint> move;
    std::optional<int> f0, f1, ln;
    bool hasNewStyles = false;
    std::vector<FillStyle> newFills;
    std::vector<LineStyle> newLines;
    QPoint control, anchor;  // absolute
  };
  std::vector<Record> records;
  QRect bounds() const;  // of every point written, in twips

 private:
  Record& styleRecord();
};

// Outlines as tracing tools write them, for the tests and benchmarks of heavy decorations. Each
// region is named on the side it lies, and the edges come in no useful order.

// A jittered grid of `cols` × `rows` regions over `area` (twips), coloured from `fills` in a
// repeating pattern; every edge carries the fills of both its sides (none outside the grid) and,
// when `bow` is not 0, bows out by up to that many twips as a curve. Edges:
// cols × (rows + 1) + rows × (cols + 1), in an order shuffled by `seed`.
Shape tracedMap(const QRect& area, int cols, int rows, const std::vector<FillStyle>& fills,
                int bow, quint32 seed);
// A star of `edges` straight edges round `centre` (twips), its points alternately `inner` and
// `outer` from it: long thin spikes that each cross many pixel rows, the hardest outline for a
// scanline filler.
Shape spikyStar(const QPoint& centre, int inner, int outer, int edges, const FillStyle& fill);

// A morph: the start shape carries the styles, the end shape the same edges' end geometry.
struct MorphFill {
  FillStyle start, end;  // same type; for gradients the same number of stops
};
struct MorphLine {
  LineStyle start, end;
};
struct MorphShape {
  std::vector<MorphFill> fills;
  std::vector<MorphLine> lines;
  Shape startEdges;  // style changes use indices into fills/lines; no newStyles
  Shape endEdges;    // MoveTo and edges only, one edge for each start edge
};

// Timeline actions (AVM1) written by DoAction.
class Actions {
 public:
  Actions& stop();
  Actions& play();
  Actions& nextFrame();
  Actions& prevFrame();
  Actions& gotoFrame(int zeroBasedFrame);
  Actions& gotoLabel(const QString& label);
  Actions& gotoFrame2(int oneBasedFrame, bool andPlay);  // pushes the number first
  Actions& gotoFrame2(const QString& label, bool andPlay);
  Actions& setTarget(const QString& path);
  Actions& raw(int code, const QByteArray& payload = {});  // anything else, for skip tests
  QByteArray bytes() const;  // with the closing End action

 private:
  QByteArray code_;
};

// One clip event record of PlaceObject2/3 (onClipEvent/on): the event bits and the actions.
struct ClipAction {
  quint32 events = 0;  // 0x1 load, 0x2 enterFrame, 0x8 mouseMove, ... 0x20000 keyPress
  int keyCode = 0;     // with keyPress
  QByteArray actions;  // with their closing End (assembleActions gives that)
};

struct Place {
  int depth = 1;
  std::optional<int> character;  // with move = false: place; with move = true: replace
  bool move = false;
  std::optional<Matrix> matrix;
  std::optional<ColorTransform> cxform;
  std::optional<int> ratio;
  std::optional<QString> name;
  std::optional<int> clipDepth;
  std::optional<int> blendMode;  // PlaceObject3 only
  std::optional<bool> visible;   // PlaceObject3 only
  std::vector<ClipAction> clipActions;
  bool wideEventFlags = true;  // event flags as UI32 (SWF 6+) or UI16 (SWF 5)

  static Place newAt(int depth, int character) {
    Place p;
    p.depth = depth;
    p.character = character;
    return p;
  }
  static Place modify(int depth) {
    Place p;
    p.depth = depth;
    p.move = true;
    return p;
  }
  Place& with(const Matrix& m) { matrix = m; return *this; }
  Place& with(const ColorTransform& c) { cxform = c; return *this; }
  Place& withRatio(int r) { ratio = r; return *this; }
  Place& withName(const QString& n) { name = n; return *this; }
  Place& withClipDepth(int d) { clipDepth = d; return *this; }
  Place& withActions(std::vector<ClipAction> a, bool wide = true) {
    clipActions = std::move(a);
    wideEventFlags = wide;
    return *this;
  }
};

// A tag stream: the main timeline or a sprite's.
class TagStream {
 public:
  void placeObject(int character, int depth, const Matrix& m,
                   const std::optional<ColorTransform>& cx = std::nullopt);  // PlaceObject 1
  void placeObject2(const Place& p);
  void placeObject3(const Place& p);
  void removeObject(int character, int depth);  // RemoveObject 1
  void removeObject2(int depth);
  void frameLabel(const QString& label);
  void doAction(const Actions& actions);
  void doActionBytes(const QByteArray& body);  // DoAction with assembled bytes
  void doInitAction(int spriteId, const QByteArray& body);
  void showFrame();
  // Any tag; the long form header is used when asked or when the body needs it.
  void rawTag(int code, const QByteArray& body, bool longForm = false);
  int frames() const { return frames_; }
  const QByteArray& tags() const { return tags_; }

 protected:
  QByteArray tags_;
  int frames_ = 0;
};

// Definitions go into the stream in call order, like any other tag, so a test can place a
// character before defining it.
class MovieWriter : public TagStream {
 public:
  // stage in pixels; frameRate as 8.8 fixed point on write.
  MovieWriter(QSize stagePixels, double frameRate, int version = 10);

  void setBackground(QColor c);
  void fileAttributes(quint32 flags = 0);
  // version 1..4 is DefineShape, 2, 3, 4 (colours RGB in 1–2; LINESTYLE2 in 4).
  void defineShape(int id, int version, const Shape& shape, quint8 shape4Flags = 0);
  void defineMorphShape(int id, int version, const MorphShape& morph);  // version 1 or 2
  // Format 5 (32-bit); Lossless2 writes premultiplied ARGB, Lossless1 opaque XRGB.
  void defineBitsLossless(int id, const QImage& image, bool withAlpha);
  // Format 3, colour-mapped, rows padded to 4; indices per pixel into the palette.
  void defineBitsLosslessMapped(int id, int width, int height, const std::vector<QRgb>& palette,
                                const std::vector<quint8>& indices, bool withAlpha);
  void defineBitsJpeg2(int id, const QImage& image, int quality = 90);
  // JPEG colour with a separate zlib alpha plane (the alpha of image).
  void defineBitsJpeg3(int id, const QImage& image, int quality = 90);
  // JPEGTables + DefineBits: the JPEG split into its tables and its image data.
  void jpegTables(const QByteArray& tables);
  void defineBits(int id, const QByteArray& imageData);
  // DefineFont 1/2/3: each glyph a Shape with fill1 = 1 (EM 1024, or 20480 for version 3).
  void defineFont(int id, int version, const std::vector<Shape>& glyphs,
                  const std::vector<quint16>& codes = {}, const QString& name = {});
  struct TextRecord {
    std::optional<int> font;
    std::optional<int> height;  // twips, with font
    std::optional<QColor> color;
    std::optional<int> x, y;
    std::vector<std::pair<int, int>> glyphs;  // index, advance (twips)
  };
  void defineText(int id, int version, const QRect& bounds, const Matrix& m,
                  const std::vector<TextRecord>& records);  // 1 = RGB, 2 = RGBA
  void defineSprite(int id, const TagStream& sprite);
  // ExportAssets: linkage names for attachMovie.
  void exportAssets(const std::vector<std::pair<int, QString>>& names);
  void scriptLimits(int maxRecursion, int timeoutSeconds);
  struct ButtonRecord {
    int states = 0x0F;  // 1 up, 2 over, 4 down, 8 hit area
    int character = 0;
    int depth = 1;
    Matrix matrix;
  };
  struct ButtonCondition {
    quint16 conditions = 0x08;  // 0x08 release; bits 9-15 a keyPress code
    QByteArray actions;         // with the closing End
  };
  void defineButton2(int id, const std::vector<ButtonRecord>& records,
                     const std::vector<ButtonCondition>& conditions);

  // The whole file; frameCountOverride writes another frame count into the header.
  QByteArray finish(Compression c = Compression::None,
                    std::optional<int> frameCountOverride = std::nullopt) const;

 private:
  QSize stage_;
  double frameRate_;
  int version_;
};

// Assembles AVM1 action records from text, one statement a line; the bytes end with End.
// On a mistake the result is empty and *error (if given) says where. The syntax:
//   ; comment to the end of the line
//   push "text", 12, -1.5, f:0.1 (a single), true, false, null, undefined, r:2 (register),
//        c:0 (constant pool entry, c16:0 for the two-byte form)
//   constants "a", "b"           ConstantPool
//   label:                        a jump target; jump label, if label
//   gotoframe 4 | gotolabel "x" | settarget "x" | geturl "url", "target" | storeregister 1
//   gotoframe2 play|stop [bias] | geturl2 <flags> | waitforframe 3, 1 | waitforframe2 1
//   function name (a, b) { ... }                                  DefineFunction
//   function2 name (r1:a, b) regs 4 flags preloadThis|suppressSuper { ... }  DefineFunction2
//   with { ... }
//   try e { ... } catch { ... } finally { ... }   (try r:1 {...} catches into a register)
//   raw 0x55 [hex bytes]         any action record; bytes 96 02 00 ... verbatim bytes
//   and every other action by its name: add2, getvariable, callmethod, trace, ...
QByteArray assembleActions(const QString& text, QString* error = nullptr);

// JPEG of image split at its first quantisation/huffman tables, for JPEGTables + DefineBits.
struct SplitJpeg {
  QByteArray tables;  // SOI ... EOI
  QByteArray image;   // SOI ... EOI without the tables
};
SplitJpeg splitJpeg(const QImage& image, int quality = 90);

}  // namespace kc::swfw
