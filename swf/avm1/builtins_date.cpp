// Date in local time: what clocks need (new Date() and the local getters) and the rest of the
// reference player's Date methods.

#include "swf/avm1/builtins.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace kc::swf::avm1 {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMsPerDay = 86400000.0;

// Flooring keeps negative times on the day before the epoch, so t = -1 gives day -1 rather than 0.
double day(double t) { return std::floor(t / kMsPerDay); }
double msInDay(double t) {
  // std::fmod keeps the sign of t, so a negative remainder is shifted up by one day: t = -1 gives
  // 86399999.
  const double m = std::fmod(t, kMsPerDay);
  return m < 0 ? m + kMsPerDay : m;
}

// Days since 1970-01-01 for a proleptic Gregorian date; month 0-based, may overflow.
double makeDay(double year, double month, double date) {
  // Any non-finite component makes the whole day NaN, and timeClip later passes that NaN through.
  if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(date)) return kNaN;
  year = std::trunc(year);
  month = std::trunc(month);
  date = std::trunc(date);
  // Month overflow is folded into the year: month 13 becomes y + 1, m 1; month -1 becomes y - 1, m
  // 11.
  const double y = year + std::floor(month / 12);
  const double m = std::fmod(month, 12) < 0 ? std::fmod(month, 12) + 12 : std::fmod(month, 12);
  // Rejects years far outside the ±8.64e15 ms range (about 273,790 years) before y is cast to
  // int64.
  if (std::fabs(y) > 400000) return kNaN;
  // days from civil (Howard Hinnant's algorithm)
  std::int64_t yy = std::int64_t(y) - (m < 2 ? 1 : 0);
  // Floors the division for negative years: yy = -1 gives era -1, not 0.
  const std::int64_t era = (yy >= 0 ? yy : yy - 399) / 400;
  const std::int64_t yoe = yy - era * 400;
  // Counts months from March, so a leap day falls at the end of the shifted year: m = 2 gives 0
  // and m = 0 gives 10.
  const std::int64_t mp = (std::int64_t(m) + 10) % 12;  // months from March
  // Day of the shifted year on which month mp starts: mp = 1 gives (153 + 2) / 5 = 31.
  const std::int64_t doy = (153 * mp + 2) / 5;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Trace for year 1970, month 0: yy 1969, era 4, yoe 369, mp 10, doy 306, doe 135080, and 584388
  // + 135080 - 719468 = 0. The date is 1-based, and it is added as a double, so date 0 or 32 rolls
  // into the next or previous month.
  return double(era * 146097 + doe - 719468) + date - 1;
}

double makeTime(double h, double m, double s, double ms) {
  if (!std::isfinite(h) || !std::isfinite(m) || !std::isfinite(s) || !std::isfinite(ms)) return kNaN;
  // Components are truncated but not range-checked, so 25 hours adds into the next day once summed
  // with the day count.
  return std::trunc(h) * 3600000 + std::trunc(m) * 60000 + std::trunc(s) * 1000 + std::trunc(ms);
}

// month is 0-based, date is 1-based and weekday is 0 for Sunday.
struct Civil {
  double year, month, date, weekday, hours, minutes, seconds, ms;
};

// Inverse of makeDay plus the time of day. Callers pass only finite t, because NaN is filtered out
// or replaced before the int64 cast.
Civil civil(double t) {
  const double d = day(t);
  // Moves the origin from the epoch to the shifted year starting in March, the inverse of the
  // final subtraction in makeDay.
  std::int64_t z = std::int64_t(d) + 719468;
  // Floor division, so days before that origin fall in era -1.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Removes the leap days counted so far, which keeps yoe in 0..399.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t dd = doy - (153 * mp + 2) / 5 + 1;
  // Converts back from March-based months: mp 10 and 11 are January and February, which belong to
  // the next civil year.
  const std::int64_t mm = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t yy = yoe + era * 400 + (mm <= 2 ? 1 : 0);
  const double inDay = msInDay(t);
  Civil c;
  c.year = double(yy);
  c.month = double(mm - 1);
  c.date = double(dd);
  // Day 0 was a Thursday, so d = 0 gives weekday 4.
  double wd = std::fmod(d + 4, 7);
  c.weekday = wd < 0 ? wd + 7 : wd;
  // Example: inDay = 3723004 gives 1 h, 2 min, 3 s and 4 ms.
  c.hours = std::floor(inDay / 3600000);
  c.minutes = std::fmod(std::floor(inDay / 60000), 60);
  c.seconds = std::fmod(std::floor(inDay / 1000), 60);
  c.ms = std::fmod(inDay, 1000);
  return c;
}

// Returns the offset in ms of the system time zone at the given UTC instant, so daylight-saving
// time is included. A non-finite input gives 0.
double localOffset(double utc) {
  if (!std::isfinite(utc)) return 0;
  // Clamps to the valid time range before the qint64 cast.
  const qint64 ms = qint64(std::clamp(utc, -8.64e15, 8.64e15));
  return double(QTimeZone::systemTimeZone().offsetFromUtc(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC))) * 1000;
}
double toLocal(double t) { return t + localOffset(t); }
// The first guess treats the local value as UTC. The offset is then re-read at that guess, so
// times near a daylight-saving change use the offset in force at the result. Example, zone +1 h:
// local 3600000 guesses 0, the offset at 0 is 3600000, and the result is 0.
double toUtc(double local) { return local - localOffset(local - localOffset(local)); }

double timeClip(double t) {
  // Valid times are ±8.64e15 ms, which is 1e8 days. Fractions are dropped.
  if (!std::isfinite(t) || std::fabs(t) > 8.64e15) return kNaN;
  return std::trunc(t);
}

// Callers treat a null result as a receiver that is not a Date, and return undefined.
Object* selfDate(CallInfo& c) { return thisOfKind(c, ObjectKind::Date); }

Value date_ctor(Vm& vm, CallInfo& c) {
  auto* d = vm.heap().make<Object>(ObjectKind::Date);
  d->proto = vm.dateProto;
  double t;
  if (c.argc == 0) {
    t = vm.host().epochMs();
    // Version 8 and later round the host clock to whole ms. Earlier versions keep the fraction.
    if (vm.version() >= 8) t = std::round(t);
  } else if (c.argc == 1) {
    // A single argument is taken as UTC milliseconds after numeric conversion.
    t = timeClip(vm.toNumber(c.arg(0)));
  } else {
    double y = vm.toNumber(c.arg(0));
    // Two-digit years map to the 1900s: 99 becomes 1999. Negative years and years from 100 up are
    // unchanged.
    if (std::isfinite(y) && y >= 0 && y <= 99) y += 1900;
    // A missing date defaults to 1, and missing time fields default to 0.
    const double days = makeDay(y, vm.toNumber(c.arg(1)), c.argc > 2 ? vm.toNumber(c.arg(2)) : 1);
    const double ms = makeTime(c.argc > 3 ? vm.toNumber(c.arg(3)) : 0, c.argc > 4 ? vm.toNumber(c.arg(4)) : 0,
                               c.argc > 5 ? vm.toNumber(c.arg(5)) : 0, c.argc > 6 ? vm.toNumber(c.arg(6)) : 0);
    // Components are in local time, so they are converted to UTC before clipping.
    t = timeClip(toUtc(days * kMsPerDay + ms));
  }
  d->internal = Value::number(t);
  // Called without new, it returns the string form of the new Date instead of the object.
  if (!c.construct) {
    CallInfo self;
    self.self = Value::object(d);
    return Value::string(vm.toString(Value::object(d)));
  }
  return Value::object(d);
}

// Same component handling as the multi-argument constructor, but the components are taken as UTC
// and a number is returned.
Value date_UTC(Vm& vm, CallInfo& c) {
  double y = vm.toNumber(c.arg(0));
  if (std::isfinite(y) && y >= 0 && y <= 99) y += 1900;
  const double days = makeDay(y, vm.toNumber(c.arg(1)), c.argc > 2 ? vm.toNumber(c.arg(2)) : 1);
  const double ms = makeTime(c.argc > 3 ? vm.toNumber(c.arg(3)) : 0, c.argc > 4 ? vm.toNumber(c.arg(4)) : 0,
                             c.argc > 5 ? vm.toNumber(c.arg(5)) : 0, c.argc > 6 ? vm.toNumber(c.arg(6)) : 0);
  return Value::number(timeClip(days * kMsPerDay + ms));
}

// Getters: magic = field * 2 + utc.
Value date_get(Vm& vm, CallInfo& c) {
  Object* d = selfDate(c);
  if (!d) return Value();
  const double t = d->internal.asNumber();
  // An invalid date gives NaN from every getter, including getTime.
  if (std::isnan(t)) return Value::number(kNaN);
  const int field = c.callee->magic >> 1;
  const bool utc = c.callee->magic & 1;
  if (field == 9) return Value::number(t);                            // getTime
  // Minutes, positive west of UTC: a zone at UTC+1 h gives -60.
  if (field == 10) return Value::number((t - toLocal(t)) / 60000);   // getTimezoneOffset
  // Fields are read in local time unless the utc bit is set.
  const Civil cv = civil(utc ? t : toLocal(t));
  (void)vm;
  switch (field) {
    case 0: return Value::number(cv.year);
    // getYear: 1999 gives 99 and 2000 gives 100.
    case 1: return Value::number(cv.year - 1900);
    case 2: return Value::number(cv.month);
    case 3: return Value::number(cv.date);
    case 4: return Value::number(cv.weekday);
    case 5: return Value::number(cv.hours);
    case 6: return Value::number(cv.minutes);
    case 7: return Value::number(cv.seconds);
    case 8: return Value::number(cv.ms);
  }
  return Value();
}

// Setters: magic = field * 2 + utc; fields 0 FullYear, 1 Year, 2 Month, 3 Date, 4 Hours,
// 5 Minutes, 6 Seconds, 7 Milliseconds, 8 Time.
Value date_set(Vm& vm, CallInfo& c) {
  Object* d = selfDate(c);
  if (!d) return Value();
  const int field = c.callee->magic >> 1;
  const bool utc = c.callee->magic & 1;
  // setTime ignores the current value and stores the clipped argument.
  if (field == 8) {
    const double t = timeClip(vm.toNumber(c.arg(0)));
    d->internal = Value::number(t);
    return Value::number(t);
  }
  double t = d->internal.asNumber();
  // An invalid date is treated as time 0, so setting fields on it yields a defined time.
  if (std::isnan(t)) t = 0;
  const double local = utc ? t : toLocal(t);
  Civil cv = civil(local);
  // Missing trailing arguments keep the current component. The leading argument defaults to NaN,
  // so omitting it makes the result NaN.
  auto argOr = [&](int i, double dflt) { return i < c.argc ? vm.toNumber(c.arg(i)) : dflt; };
  switch (field) {
    case 0:
      cv.year = argOr(0, kNaN);
      cv.month = argOr(1, cv.month);
      cv.date = argOr(2, cv.date);
      break;
    case 1: {
      double y = argOr(0, kNaN);
      // Same two-digit year rule as the constructor.
      if (std::isfinite(y) && y >= 0 && y <= 99) y += 1900;
      cv.year = y;
      break;
    }
    case 2:
      cv.month = argOr(0, kNaN);
      cv.date = argOr(1, cv.date);
      break;
    case 3: cv.date = argOr(0, kNaN); break;
    case 4:
      cv.hours = argOr(0, kNaN);
      cv.minutes = argOr(1, cv.minutes);
      cv.seconds = argOr(2, cv.seconds);
      cv.ms = argOr(3, cv.ms);
      break;
    case 5:
      cv.minutes = argOr(0, kNaN);
      cv.seconds = argOr(1, cv.seconds);
      cv.ms = argOr(2, cv.ms);
      break;
    case 6:
      cv.seconds = argOr(0, kNaN);
      cv.ms = argOr(1, cv.ms);
      break;
    case 7: cv.ms = argOr(0, kNaN); break;
  }
  // Rebuilt through makeDay and makeTime, so out-of-range fields roll over: month 12 becomes
  // January of the next year, and date 0 becomes the last day of the previous month.
  double nt = makeDay(cv.year, cv.month, cv.date) * kMsPerDay +
              makeTime(cv.hours, cv.minutes, cv.seconds, cv.ms);
  // Local fields are converted back to UTC before clipping.
  if (!utc) nt = toUtc(nt);
  nt = timeClip(nt);
  d->internal = Value::number(nt);
  return Value::number(nt);
}

Value date_valueOf(Vm&, CallInfo& c) {
  Object* d = selfDate(c);
  return d ? d->internal : Value();
}

Value date_toString(Vm& vm, CallInfo& c) {
  Object* d = selfDate(c);
  if (!d) return Value();
  const double t = d->internal.asNumber();
  // A NaN time prints as "Invalid Date".
  if (std::isnan(t)) return vm.strValue(u"Invalid Date");
  // Positive east of UTC, the opposite sign to getTimezoneOffset.
  const double offsetMin = (toLocal(t) - t) / 60000;
  const Civil cv = civil(toLocal(t));
  static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Example: t = 0 in a UTC zone gives "Thu Jan 1 00:00:00 GMT+0000 1970". A zero offset prints
  // '+'.
  const int off = int(std::abs(offsetMin));
  const QString text = QStringLiteral("%1 %2 %3 %4:%5:%6 GMT%7%8%9 %10")
                           .arg(QLatin1String(days[int(cv.weekday)]))
                           .arg(QLatin1String(months[int(cv.month)]))
                           .arg(int(cv.date))
                           .arg(int(cv.hours), 2, 10, QChar('0'))
                           .arg(int(cv.minutes), 2, 10, QChar('0'))
                           .arg(int(cv.seconds), 2, 10, QChar('0'))
                           .arg(offsetMin < 0 ? '-' : '+')
                           .arg(off / 60, 2, 10, QChar('0'))
                           .arg(off % 60, 2, 10, QChar('0'))
                           .arg(qint64(cv.year));
  return vm.strValue(text);
}

}  // namespace

void installDate(Vm& vm) {
  vm.dateProto = vm.newObject();
  Function* ctor = defineClass(vm, vm.global, "Date", date_ctor, vm.dateProto, true);
  vm.defineNative(ctor, "UTC", date_UTC);
  static const char* const getters[] = {"FullYear", "Year", "Month", "Date", "Day", "Hours",
                                        "Minutes", "Seconds", "Milliseconds"};
  // Indices match date_get cases 0 to 8. Each name gets magic i*2, and its getUTC form gets i*2 +
  // 1. Year (index 1) has no UTC form.
  for (int i = 0; i < 9; ++i) {
    vm.defineNative(vm.dateProto, (QByteArray("get") + getters[i]).constData(), date_get, i * 2);
    if (i != 1)
      vm.defineNative(vm.dateProto, (QByteArray("getUTC") + getters[i]).constData(), date_get,
                      i * 2 + 1);
  }
  // Fields 9 and 10 have the utc bit clear, and date_get handles both before it reads it.
  vm.defineNative(vm.dateProto, "getTime", date_get, 9 * 2);
  vm.defineNative(vm.dateProto, "getTimezoneOffset", date_get, 10 * 2);
  static const char* const setters[] = {"FullYear", "Year", "Month", "Date", "Hours",
                                        "Minutes", "Seconds", "Milliseconds"};
  // Indices match date_set cases 0 to 7. Year again has no UTC form, and setTime below uses field
  // 8.
  for (int i = 0; i < 8; ++i) {
    vm.defineNative(vm.dateProto, (QByteArray("set") + setters[i]).constData(), date_set, i * 2);
    if (i != 1)
      vm.defineNative(vm.dateProto, (QByteArray("setUTC") + setters[i]).constData(), date_set,
                      i * 2 + 1);
  }
  vm.defineNative(vm.dateProto, "setTime", date_set, 8 * 2);
  vm.defineNative(vm.dateProto, "valueOf", date_valueOf);
  vm.defineNative(vm.dateProto, "toString", date_toString);
}

}  // namespace kc::swf::avm1
