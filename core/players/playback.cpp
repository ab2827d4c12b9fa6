#include "core/players/playback.h"

#include "core/timing.h"

#include <QFile>
#include <QFileInfo>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/pbutils/missing-plugins.h>
#include <gst/video/video.h>

#include <utility>

namespace kc {

namespace {

// playbin's flags: what it decodes. Subtitles are never drawn, so never looked for.
constexpr int kPlayVideo = 0x1;
constexpr int kPlayAudio = 0x2;
constexpr int kSoftVolume = 0x10;

// A picture as GStreamer made it, kept mapped while a QImage shows it.
struct MappedPicture {
  GstSample* sample = nullptr;
  GstVideoFrame frame;
};

void releasePicture(void* data) {
  auto* m = static_cast<MappedPicture*>(data);
  gst_video_frame_unmap(&m->frame);
  gst_sample_unref(m->sample);
  delete m;
}

// What a GStreamer error means for a teacher.
QString reasonFor(const GError* e, const QString& missing) {
  if (!missing.isEmpty())
    return Playback::tr("máy chưa có bộ giải mã cho %1").arg(missing);
  if (e && e->domain == GST_STREAM_ERROR) {
    switch (e->code) {
      case GST_STREAM_ERROR_TYPE_NOT_FOUND:
      case GST_STREAM_ERROR_WRONG_TYPE:
        return Playback::tr("không nhận ra định dạng của tệp (tệp hỏng, hoặc không phải âm thanh "
                            "hay video)");
      case GST_STREAM_ERROR_CODEC_NOT_FOUND:
        return Playback::tr("máy chưa có bộ giải mã cho định dạng này");
      default:
        return Playback::tr("nội dung tệp bị hỏng hoặc không đầy đủ");
    }
  }
  if (e && e->domain == GST_RESOURCE_ERROR) {
    switch (e->code) {
      case GST_RESOURCE_ERROR_NOT_FOUND:
        return Playback::tr("không còn thấy tệp (tệp đã bị xoá hoặc đổi tên)");
      case GST_RESOURCE_ERROR_OPEN_READ:
      case GST_RESOURCE_ERROR_READ:
      case GST_RESOURCE_ERROR_OPEN_READ_WRITE:
        return Playback::tr("không đọc được tệp");
      default:
        return Playback::tr("không mở được thiết bị âm thanh hoặc hình ảnh của máy");
    }
  }
  if (e && e->domain == GST_CORE_ERROR && e->code == GST_CORE_ERROR_MISSING_PLUGIN)
    return Playback::tr("máy chưa có bộ giải mã cho định dạng này");
  return Playback::tr("lỗi khi phát tệp");
}

// Sinks that GStreamer's automatic choice may try straight on a stream and that take over, or
// crash, a machine's screen when no such device is there (a console framebuffer, DirectFB, KMS):
// the program draws every picture itself.
constexpr const char* kScreenGrabbingSinks[] = {"dfbvideosink", "kmssink", "fbdevsink"};

// The sound output: the first of these that opens, looked for once; with none (a machine
// without a sound device), a sink that keeps time so a sound still lasts as long as it should.
// With none found it is looked for again at the next file: speakers may come later.
GstElement* makeAudioSink() {
  static QByteArray chosen;
  if (chosen.isEmpty()) {
    for (const char* candidate : {"pulsesink", "alsasink"}) {
      GstElement* e = gst_element_factory_make(candidate, nullptr);
      if (!e) continue;
      gst_object_ref_sink(e);
      const bool works = gst_element_set_state(e, GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS;
      gst_element_set_state(e, GST_STATE_NULL);
      gst_object_unref(e);
      if (works) {
        chosen = candidate;
        break;
      }
    }
  }
  if (!chosen.isEmpty()) return gst_element_factory_make(chosen.constData(), nullptr);
  GstElement* silent = gst_element_factory_make("fakesink", nullptr);
  if (silent) g_object_set(silent, "sync", TRUE, nullptr);
  return silent;
}

}  // namespace

// GStreamer's callbacks, on its own threads: they only hand news over to the owner's thread.
struct PlaybackHooks {
  // Messages stay on the bus (a handler that drops them keeps the pipeline alive for ever);
  // the owner's thread is woken to take them off. This runs before the message is queued, so
  // the owner may find the bus still empty: its poll takes such a message a moment later.
  static GstBusSyncReply bus(GstBus*, GstMessage*, gpointer data) {
    auto* self = static_cast<Playback*>(data);
    if (!self->busNews_.exchange(true)) {
      const quint64 generation = self->generation_.load();
      QMetaObject::invokeMethod(
          self, [self, generation] { self->drainBus(generation); }, Qt::QueuedConnection);
    }
    return GST_BUS_PASS;
  }
  static GstFlowReturn sample(GstAppSink* sink, gpointer data) {
    if (GstSample* s = gst_app_sink_pull_sample(sink)) static_cast<Playback*>(data)->receive(s);
    return GST_FLOW_OK;
  }
  static GstFlowReturn preroll(GstAppSink* sink, gpointer data) {
    if (GstSample* s = gst_app_sink_pull_preroll(sink)) static_cast<Playback*>(data)->receive(s);
    return GST_FLOW_OK;
  }
};

bool Playback::initialise(QString* why) {
  static const QString error = [] {
    GError* e = nullptr;
    if (gst_init_check(nullptr, nullptr, &e)) {
      for (const char* name : kScreenGrabbingSinks) {
        if (GstPluginFeature* f = gst_registry_lookup_feature(gst_registry_get(), name)) {
          gst_plugin_feature_set_rank(f, GST_RANK_NONE);
          gst_object_unref(f);
        }
      }
      return QString();
    }
    const QString text = e ? QString::fromUtf8(e->message) : QStringLiteral("GStreamer");
    g_clear_error(&e);
    return text;
  }();
  if (why) *why = error;
  return error.isEmpty();
}

Playback::Playback(bool withVideo, QObject* parent) : QObject(parent), withVideo_(withVideo) {
  watch_.setSingleShot(true);
  giveUp_.setSingleShot(true);
  connect(&watch_, &QTimer::timeout, this, &Playback::watchdog);
  busPoll_.setInterval(timing::kMediaBusPollMs);
  connect(&busPoll_, &QTimer::timeout, this, [this] { drainBus(generation_.load()); });
  connect(&giveUp_, &QTimer::timeout, this, [this] {
    if (state_ == State::Opening && !started_)
      fail(tr("tệp mở quá lâu mà vẫn chưa có hình hay tiếng"));
  });
}

Playback::~Playback() { teardown(); }

void Playback::open(const QString& path) {
  watch_.stop();
  giveUp_.stop();
  teardown();
  path_ = path;
  failure_.clear();
  picture_ = QImage();
  pictures_ = 0;
  knownDuration_ = 0;
  restarted_ = false;
  // What GStreamer would only find out slowly, or never: a FIFO without a writer would hold
  // the opening for ever.
  const QFileInfo info(path);
  if (!info.exists()) return fail(tr("không tìm thấy tệp"));
  if (!info.isFile()) return fail(tr("đây không phải là một tệp (có thể là một thư mục)"));
  if (info.size() == 0) return fail(tr("tệp rỗng (0 byte)"));
  QString why;
  if (!initialise(&why)) return fail(tr("không khởi động được bộ phát (%1)").arg(why));
  build();
  if (pipeline_) giveUp_.start(timing::kMediaGiveUpMs);
}

void Playback::build() {
  started_ = false;
  hasVideo_ = false;
  missing_.clear();
  pipeline_ = gst_element_factory_make("playbin", nullptr);
  if (!pipeline_) return fail(tr("máy chưa cài GStreamer (gói gstreamer1.0-plugins-base)"));
  gst_object_ref_sink(pipeline_);
  const QByteArray file = QFile::encodeName(QFileInfo(path_).absoluteFilePath());
  gchar* uri = gst_filename_to_uri(file.constData(), nullptr);
  g_object_set(pipeline_, "uri", uri, "flags", kPlayAudio | kSoftVolume | (withVideo_ ? kPlayVideo : 0),
               "volume", volume_, nullptr);
  g_free(uri);

  if (withVideo_) {
    // One pass converts and scales to the screen's size with black bars, on GStreamer's
    // thread; the widget then only copies the picture.
    GstElement* bin = gst_bin_new("pictures");
    GstElement* convert = gst_element_factory_make("videoconvertscale", nullptr);
    pictureCaps_ = gst_element_factory_make("capsfilter", nullptr);
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    if (!convert || !pictureCaps_ || !sink) {
      for (GstElement* e : {convert, pictureCaps_, sink})
        if (e) gst_object_unref(gst_object_ref_sink(e));
      gst_object_unref(gst_object_ref_sink(bin));
      pictureCaps_ = nullptr;
      return fail(tr("máy chưa cài đủ GStreamer (gói gstreamer1.0-plugins-base)"));
    }
    gst_bin_add_many(GST_BIN(bin), convert, pictureCaps_, sink, nullptr);
    gst_element_link_many(convert, pictureCaps_, sink, nullptr);
    GstPad* pad = gst_element_get_static_pad(convert, "sink");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", pad));
    gst_object_unref(pad);
    // The newest picture only: a slow screen drops pictures instead of piling them up.
    // The end is told when the stream ends, not held back for a picture still on its way.
    g_object_set(sink, "max-buffers", 1u, "drop", TRUE, "sync", TRUE, "enable-last-sample", FALSE,
                 "wait-on-eos", FALSE, nullptr);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = &PlaybackHooks::sample;
    callbacks.new_preroll = &PlaybackHooks::preroll;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
    applyPictureCaps();
    g_object_set(pipeline_, "video-sink", bin, nullptr);
  } else {
    // Never shown, and never looked for among the machine's screens.
    g_object_set(pipeline_, "video-sink", gst_element_factory_make("fakesink", nullptr), nullptr);
  }
  if (GstElement* audio = makeAudioSink()) g_object_set(pipeline_, "audio-sink", audio, nullptr);

  GstBus* bus = gst_element_get_bus(pipeline_);
  gst_bus_set_sync_handler(bus, &PlaybackHooks::bus, this, nullptr);
  gst_object_unref(bus);

  setState(State::Opening);
  watch_.start(timing::kMediaRestartMs);
  busPoll_.start();
  // Asynchronous: the first picture and the errors come as messages.
  if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    // The error message explains it, if there is one; without, this is the reason.
    const quint64 generation = generation_.load();
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
          if (generation == generation_.load() && state_ == State::Opening)
            fail(reasonFor(nullptr, missing_));
        },
        Qt::QueuedConnection);
  }
}

void Playback::teardown() {
  busPoll_.stop();
  if (!pipeline_) return;
  GstElement* p = std::exchange(pipeline_, nullptr);
  pictureCaps_ = nullptr;
  // Synchronous: when this returns no thread of the pipeline runs and no sound is left.
  gst_element_set_state(p, GST_STATE_NULL);
  GstBus* bus = gst_element_get_bus(p);
  gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
  gst_object_unref(bus);
  gst_object_unref(p);
  {
    QMutexLocker lock(&pendingLock_);
    if (pending_) gst_sample_unref(std::exchange(pending_, nullptr));
  }
  ++generation_;
  busNews_ = false;
}

void Playback::drainBus(quint64 generation) {
  busNews_ = false;
  if (generation != generation_.load() || !pipeline_) return;
  GstBus* bus = gst_element_get_bus(pipeline_);
  while (GstMessage* m = gst_bus_pop(bus)) {
    handle(m, generation);
    gst_message_unref(m);
    // The message may have ended this pipeline (an error, the end).
    if (generation != generation_.load()) break;
  }
  gst_object_unref(bus);
}

void Playback::stop() {
  watch_.stop();
  giveUp_.stop();
  teardown();
  path_.clear();
  failure_.clear();
  picture_ = QImage();
  // Nothing loaded has no length: the time shown must not be the last file's.
  knownDuration_ = 0;
  started_ = false;
  setState(State::Stopped);
}

void Playback::pause() {
  if (!pipeline_ || (state_ != State::Playing && state_ != State::Opening)) return;
  gst_element_set_state(pipeline_, GST_STATE_PAUSED);
  setState(State::Paused);
}

void Playback::resume() {
  if (state_ == State::Ended) {
    open(path_);
    return;
  }
  if (!pipeline_ || state_ != State::Paused) return;
  gst_element_set_state(pipeline_, GST_STATE_PLAYING);
  setState(started_ ? State::Playing : State::Opening);
}

void Playback::seek(qint64 ms) {
  if (!pipeline_) return;
  gst_element_seek_simple(pipeline_, GST_FORMAT_TIME,
                          GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT),
                          std::max<qint64>(0, ms) * GST_MSECOND);
}

void Playback::setVolume(double volume) {
  volume_ = std::clamp(volume, 0.0, 1.0);
  if (pipeline_) g_object_set(pipeline_, "volume", volume_, nullptr);
}

void Playback::setPictureSize(QSize size) {
  if (size == pictureSize_) return;
  pictureSize_ = size;
  applyPictureCaps();
}

void Playback::applyPictureCaps() {
  if (!pictureCaps_) return;
  GstCaps* caps =
      pictureSize_.isEmpty()
          ? gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx",
                                "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr)
          : gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width",
                                G_TYPE_INT, pictureSize_.width(), "height", G_TYPE_INT,
                                pictureSize_.height(), "pixel-aspect-ratio", GST_TYPE_FRACTION, 1,
                                1, nullptr);
  g_object_set(pictureCaps_, "caps", caps, nullptr);
  gst_caps_unref(caps);
}

qint64 Playback::position() const {
  if (state_ == State::Ended) return duration();
  gint64 at = 0;
  if (!pipeline_ || !gst_element_query_position(pipeline_, GST_FORMAT_TIME, &at)) return 0;
  return at / GST_MSECOND;
}

qint64 Playback::duration() const {
  gint64 length = 0;
  if (pipeline_ && gst_element_query_duration(pipeline_, GST_FORMAT_TIME, &length))
    knownDuration_ = length / GST_MSECOND;
  return knownDuration_;
}

void Playback::setState(State s) {
  if (s == state_) return;
  state_ = s;
  emit stateChanged(s);
}

void Playback::fail(const QString& reason) {
  watch_.stop();
  giveUp_.stop();
  teardown();
  picture_ = QImage();
  failure_ = reason;
  setState(State::Failed);
  emit failed(path_, reason);
}

void Playback::end() {
  // A stream that tells no length (MPEG program streams) has it where it ended.
  const qint64 length = std::max(duration(), position());
  // The last picture stays; the pipeline goes, with its threads and its file.
  watch_.stop();
  giveUp_.stop();
  teardown();
  knownDuration_ = length;
  setState(State::Ended);
  emit finished();
}

void Playback::watchdog() {
  if (started_ || state_ != State::Opening || !pipeline_) return;
  // A pipeline that stalls once starts the next time: build it again, once.
  if (restarted_) return;
  restarted_ = true;
  teardown();
  build();
}

void Playback::receive(GstSample* sample) {
  {
    QMutexLocker lock(&pendingLock_);
    if (pending_) gst_sample_unref(pending_);
    pending_ = sample;
  }
  if (!pictureQueued_.exchange(true))
    QMetaObject::invokeMethod(this, &Playback::takePicture, Qt::QueuedConnection);
}

void Playback::takePicture() {
  pictureQueued_ = false;
  GstSample* s = nullptr;
  {
    QMutexLocker lock(&pendingLock_);
    s = std::exchange(pending_, nullptr);
  }
  if (!s) return;
  GstVideoInfo info;
  GstCaps* caps = gst_sample_get_caps(s);
  GstBuffer* buffer = gst_sample_get_buffer(s);
  auto* mapped = new MappedPicture;
  mapped->sample = s;
  if (!caps || !buffer || !gst_video_info_from_caps(&info, caps) ||
      !gst_video_frame_map(&mapped->frame, &info, buffer, GST_MAP_READ)) {
    gst_sample_unref(s);
    delete mapped;
    return;
  }
  picture_ = QImage(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&mapped->frame, 0)),
                    GST_VIDEO_FRAME_WIDTH(&mapped->frame), GST_VIDEO_FRAME_HEIGHT(&mapped->frame),
                    GST_VIDEO_FRAME_PLANE_STRIDE(&mapped->frame, 0), QImage::Format_RGB32,
                    &releasePicture, mapped);
  ++pictures_;
  if (!started_) {
    started_ = true;
    watch_.stop();
    giveUp_.stop();
    if (state_ == State::Opening) setState(State::Playing);
  }
  emit pictureChanged();
}

void Playback::handle(GstMessage* m, quint64 generation) {
  if (generation != generation_.load() || !pipeline_) return;
  switch (GST_MESSAGE_TYPE(m)) {
    case GST_MESSAGE_ERROR: {
      GError* e = nullptr;
      gst_message_parse_error(m, &e, nullptr);
      const QString reason = reasonFor(e, missing_);
      g_clear_error(&e);
      fail(reason);
      break;
    }
    case GST_MESSAGE_ELEMENT: {
      if (!gst_is_missing_plugin_message(m)) break;
      gchar* what = gst_missing_plugin_message_get_description(m);
      if (what) missing_ = QString::fromUtf8(what);
      g_free(what);
      break;
    }
    case GST_MESSAGE_ASYNC_DONE:
      // Prerolled: the first picture is in (it came before this) or the sound is ready.
      if (withVideo_) {
        gint streams = 0;
        g_object_get(pipeline_, "n-video", &streams, nullptr);
        hasVideo_ = streams > 0 || pictures_ > 0;
      } else {
        // Sound only, of a file without sound: nothing to hear, and nothing would ever end it.
        gint streams = 0;
        g_object_get(pipeline_, "n-audio", &streams, nullptr);
        if (streams == 0) {
          started_ = true;
          return end();
        }
      }
      if (!started_) {
        started_ = true;
        watch_.stop();
        giveUp_.stop();
      }
      if (state_ == State::Opening) setState(State::Playing);
      emit durationChanged(duration());
      break;
    case GST_MESSAGE_DURATION_CHANGED:
      emit durationChanged(duration());
      break;
    case GST_MESSAGE_EOS:
      end();
      break;
    default:
      break;
  }
}

}  // namespace kc
