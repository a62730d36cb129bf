#include "logger/net/jetstream_log.h"

#include <algorithm>
#include <atomic>

#include "logger/net/nats_library.h"
#include "logger/net/net_setting.h"

namespace zelmor {
namespace {

constexpr int64_t kConnectTimeoutMs = 2000;
constexpr int64_t kAnswerWaitMs = 3000;
// A server that stops answering is given up after two missed pings a
// second apart, so the position soon says so and tries the others.
constexpr int64_t kPingIntervalMs = 1000;
constexpr int kMaxPingsOut = 2;

std::string ProblemText(const NatsCalls& n, natsStatus s, jsErrCode jerr = static_cast<jsErrCode>(0)) {
  switch (s) {
    case NATS_NO_SERVER: return "connection refused";
    case NATS_TIMEOUT: return "no answer";
    case NATS_CONNECTION_CLOSED:
    case NATS_CONNECTION_DISCONNECTED: return "connection lost";
    default: break;
  }
  std::string text = n.statusText(s);
  if (jerr != 0) text += " (JetStream error " + std::to_string(static_cast<int>(jerr)) + ")";
  return text;
}

class JetStreamLog final : public SharedLog {
 public:
  JetStreamLog(std::vector<std::string> servers, std::string contest, const char* soname)
      : soname_(soname),
        servers_(std::move(servers)),
        contest_(std::move(contest)),
        stream_(StreamNameOf(contest_)),
        subjects_(SubjectOf(contest_, ">")) {}
  ~JetStreamLog() override { Close(); }

  std::string Open() override {
    Close();
    closed_ = false;
    if (!nats_) {
      std::string why;
      nats_ = LoadNats(soname_, why);
      if (!nats_) return why;
    }
    const NatsCalls& n = *nats_;
    natsStatus s = n.optionsCreate(&opts_);
    std::vector<const char*> urls;
    for (const std::string& url : servers_) urls.push_back(url.c_str());
    if (s == NATS_OK) s = n.optionsSetServers(opts_, urls.data(), static_cast<int>(urls.size()));
    // Lost connections are made again by the net thread, from scratch, so
    // that nothing waits inside the library's own reconnection.
    // In the order given: the first server named is the station's usual
    // one, the others stand in for it.
    if (s == NATS_OK) s = n.optionsSetNoRandomize(opts_, true);
    if (s == NATS_OK) s = n.optionsSetAllowReconnect(opts_, false);
    if (s == NATS_OK) s = n.optionsSetTimeout(opts_, kConnectTimeoutMs);
    if (s == NATS_OK) s = n.optionsSetPingInterval(opts_, kPingIntervalMs);
    if (s == NATS_OK) s = n.optionsSetMaxPingsOut(opts_, kMaxPingsOut);
    if (s == NATS_OK) s = n.optionsSetClosedCB(opts_, &JetStreamLog::OnClosed, this);
    if (s == NATS_OK) s = n.optionsSetDisconnectedCB(opts_, &JetStreamLog::OnClosed, this);
    if (s == NATS_OK) s = n.connectionConnect(&nc_, opts_);
    if (s != NATS_OK) return ProblemText(n, s);
    jsOptions jo;
    n.jsOptionsInit(&jo);
    jo.Wait = kAnswerWaitMs;
    if ((s = n.connectionJetStream(&js_, nc_, &jo)) != NATS_OK) return ProblemText(n, s);
    return EnsureStream();
  }

  std::string Subscribe(std::uint64_t afterSequence, Deliver deliver) override {
    if (!nats_) return "not open";
    const NatsCalls& n = *nats_;
    deliver_ = std::move(deliver);
    jsSubOptions so;
    n.jsSubOptionsInit(&so);
    so.Stream = stream_.c_str();
    so.Ordered = true;  // no acknowledgements; gaps are filled by the library
    if (afterSequence == 0) {
      so.Config.DeliverPolicy = js_DeliverAll;
    } else {
      so.Config.DeliverPolicy = js_DeliverByStartSequence;
      so.Config.OptStartSeq = afterSequence + 1;
    }
    jsErrCode jerr = static_cast<jsErrCode>(0);
    const natsStatus s = n.jsSubscribe(&sub_, js_, subjects_.c_str(), &JetStreamLog::OnMessage, this, nullptr, &so, &jerr);
    return s == NATS_OK ? "" : ProblemText(n, s, jerr);
  }

  std::string Publish(const StationQso& qso) override {
    if (!nats_) return "not open";
    const NatsCalls& n = *nats_;
    const std::string bytes = EncodeStationQso(qso);
    const std::string id = qso.station + "-" + std::to_string(qso.nr) + "-" + std::to_string(qso.version);
    const std::string subject = SubjectOf(contest_, qso.station);
    jsPubOptions po;
    n.jsPubOptionsInit(&po);
    po.MsgId = id.c_str();  // a copy sent again after a lost acknowledgement is stored once
    po.MaxWait = kAnswerWaitMs;
    jsPubAck* ack = nullptr;
    jsErrCode jerr = static_cast<jsErrCode>(0);
    const natsStatus s =
        n.jsPublish(&ack, js_, subject.c_str(), bytes.data(), static_cast<int>(bytes.size()), &po, &jerr);
    n.jsPubAckDestroy(ack);
    return s == NATS_OK ? "" : ProblemText(n, s, jerr);
  }

  bool Connected() override {
    return nc_ && !closed_.load() && nats_->connectionStatus(nc_) == NATS_CONN_STATUS_CONNECTED;
  }

  void Close() override {
    // Nothing is held before the library is loaded.
    if (!nats_) return;
    const NatsCalls& n = *nats_;
    if (sub_) {
      n.subscriptionUnsubscribe(sub_);
      n.subscriptionDestroy(sub_);
      sub_ = nullptr;
    }
    if (js_) {
      n.jsCtxDestroy(js_);
      js_ = nullptr;
    }
    if (nc_) {
      n.connectionClose(nc_);
      n.connectionDestroy(nc_);
      nc_ = nullptr;
    }
    if (opts_) {
      n.optionsDestroy(opts_);
      opts_ = nullptr;
    }
  }

 private:
  // The contest's stream, created when missing: replicated on up to three
  // servers when several are named (a cluster), else on the one.
  std::string EnsureStream() {
    const NatsCalls& n = *nats_;
    jsStreamInfo* si = nullptr;
    jsErrCode jerr = static_cast<jsErrCode>(0);
    natsStatus s = n.jsGetStreamInfo(&si, js_, stream_.c_str(), nullptr, &jerr);
    n.jsStreamInfoDestroy(si);
    si = nullptr;
    if (s == NATS_OK) return "";
    if (s != NATS_NOT_FOUND) return ProblemText(n, s, jerr);
    jsStreamConfig sc;
    n.jsStreamConfigInit(&sc);
    const char* subjects[] = {subjects_.c_str()};
    sc.Name = stream_.c_str();
    sc.Subjects = subjects;
    sc.SubjectsLen = 1;
    sc.Storage = js_FileStorage;
    sc.Replicas = std::min<int64_t>(3, static_cast<int64_t>(servers_.size()));
    s = n.jsAddStream(&si, js_, &sc, nullptr, &jerr);
    n.jsStreamInfoDestroy(si);
    si = nullptr;
    // Another position may have created it at the same moment.
    if (s != NATS_OK && n.jsGetStreamInfo(&si, js_, stream_.c_str(), nullptr, nullptr) == NATS_OK) s = NATS_OK;
    n.jsStreamInfoDestroy(si);
    return s == NATS_OK ? "" : ProblemText(n, s, jerr);
  }

  static void OnClosed(natsConnection*, void* closure) { static_cast<JetStreamLog*>(closure)->closed_ = true; }

  static void OnMessage(natsConnection*, natsSubscription*, natsMsg* msg, void* closure) {
    auto* self = static_cast<JetStreamLog*>(closure);
    const NatsCalls& n = *self->nats_;
    jsMsgMetaData* meta = nullptr;
    if (n.msgMetaData(&meta, msg) == NATS_OK && self->deliver_)
      self->deliver_(meta->Sequence.Stream,
                     std::string_view(n.msgData(msg), static_cast<std::size_t>(n.msgDataLength(msg))));
    n.jsMsgMetaDataDestroy(meta);
    n.msgDestroy(msg);
  }

  const char* soname_;
  std::optional<NatsCalls> nats_;
  std::vector<std::string> servers_;
  std::string contest_, stream_, subjects_;
  natsOptions* opts_ = nullptr;
  natsConnection* nc_ = nullptr;
  jsCtx* js_ = nullptr;
  natsSubscription* sub_ = nullptr;
  Deliver deliver_;
  std::atomic<bool> closed_{false};
};

}  // namespace

std::unique_ptr<SharedLog> MakeJetStreamLog(std::vector<std::string> servers, std::string contest,
                                            const char* soname) {
  return std::make_unique<JetStreamLog>(std::move(servers), std::move(contest), soname);
}

}  // namespace zelmor
