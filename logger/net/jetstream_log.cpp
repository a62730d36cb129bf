#include "logger/net/jetstream_log.h"

#include <nats/nats.h>

#include <algorithm>
#include <atomic>

#include "logger/net/net_setting.h"

namespace zelmor {
namespace {

constexpr int64_t kConnectTimeoutMs = 2000;
constexpr int64_t kAnswerWaitMs = 3000;
// A server that stops answering is given up after two missed pings a
// second apart, so the position soon says so and tries the others.
constexpr int64_t kPingIntervalMs = 1000;
constexpr int kMaxPingsOut = 2;

std::string ProblemText(natsStatus s, jsErrCode jerr = static_cast<jsErrCode>(0)) {
  switch (s) {
    case NATS_NO_SERVER: return "connection refused";
    case NATS_TIMEOUT: return "no answer";
    case NATS_CONNECTION_CLOSED:
    case NATS_CONNECTION_DISCONNECTED: return "connection lost";
    default: break;
  }
  std::string text = natsStatus_GetText(s);
  if (jerr != 0) text += " (JetStream error " + std::to_string(static_cast<int>(jerr)) + ")";
  return text;
}

class JetStreamLog final : public SharedLog {
 public:
  JetStreamLog(std::vector<std::string> servers, std::string contest)
      : servers_(std::move(servers)),
        contest_(std::move(contest)),
        stream_(StreamNameOf(contest_)),
        subjects_(SubjectOf(contest_, ">")) {}
  ~JetStreamLog() override { Close(); }

  std::string Open() override {
    Close();
    closed_ = false;
    natsStatus s = natsOptions_Create(&opts_);
    std::vector<const char*> urls;
    for (const std::string& url : servers_) urls.push_back(url.c_str());
    if (s == NATS_OK) s = natsOptions_SetServers(opts_, urls.data(), static_cast<int>(urls.size()));
    // Lost connections are made again by the net thread, from scratch, so
    // that nothing waits inside the library's own reconnection.
    // In the order given: the first server named is the station's usual
    // one, the others stand in for it.
    if (s == NATS_OK) s = natsOptions_SetNoRandomize(opts_, true);
    if (s == NATS_OK) s = natsOptions_SetAllowReconnect(opts_, false);
    if (s == NATS_OK) s = natsOptions_SetTimeout(opts_, kConnectTimeoutMs);
    if (s == NATS_OK) s = natsOptions_SetPingInterval(opts_, kPingIntervalMs);
    if (s == NATS_OK) s = natsOptions_SetMaxPingsOut(opts_, kMaxPingsOut);
    if (s == NATS_OK) s = natsOptions_SetClosedCB(opts_, &JetStreamLog::OnClosed, this);
    if (s == NATS_OK) s = natsOptions_SetDisconnectedCB(opts_, &JetStreamLog::OnClosed, this);
    if (s == NATS_OK) s = natsConnection_Connect(&nc_, opts_);
    if (s != NATS_OK) return ProblemText(s);
    jsOptions jo;
    jsOptions_Init(&jo);
    jo.Wait = kAnswerWaitMs;
    if ((s = natsConnection_JetStream(&js_, nc_, &jo)) != NATS_OK) return ProblemText(s);
    return EnsureStream();
  }

  std::string Subscribe(std::uint64_t afterSequence, Deliver deliver) override {
    deliver_ = std::move(deliver);
    jsSubOptions so;
    jsSubOptions_Init(&so);
    so.Stream = stream_.c_str();
    so.Ordered = true;  // no acknowledgements; gaps are filled by the library
    if (afterSequence == 0) {
      so.Config.DeliverPolicy = js_DeliverAll;
    } else {
      so.Config.DeliverPolicy = js_DeliverByStartSequence;
      so.Config.OptStartSeq = afterSequence + 1;
    }
    jsErrCode jerr = static_cast<jsErrCode>(0);
    const natsStatus s = js_Subscribe(&sub_, js_, subjects_.c_str(), &JetStreamLog::OnMessage, this, nullptr, &so, &jerr);
    return s == NATS_OK ? "" : ProblemText(s, jerr);
  }

  std::string Publish(const StationQso& qso) override {
    const std::string bytes = EncodeStationQso(qso);
    const std::string id = qso.station + "-" + std::to_string(qso.nr) + "-" + std::to_string(qso.version);
    const std::string subject = SubjectOf(contest_, qso.station);
    jsPubOptions po;
    jsPubOptions_Init(&po);
    po.MsgId = id.c_str();  // a copy sent again after a lost acknowledgement is stored once
    po.MaxWait = kAnswerWaitMs;
    jsPubAck* ack = nullptr;
    jsErrCode jerr = static_cast<jsErrCode>(0);
    const natsStatus s =
        js_Publish(&ack, js_, subject.c_str(), bytes.data(), static_cast<int>(bytes.size()), &po, &jerr);
    jsPubAck_Destroy(ack);
    return s == NATS_OK ? "" : ProblemText(s, jerr);
  }

  bool Connected() override {
    return nc_ && !closed_.load() && natsConnection_Status(nc_) == NATS_CONN_STATUS_CONNECTED;
  }

  void Close() override {
    if (sub_) {
      natsSubscription_Unsubscribe(sub_);
      natsSubscription_Destroy(sub_);
      sub_ = nullptr;
    }
    if (js_) {
      jsCtx_Destroy(js_);
      js_ = nullptr;
    }
    if (nc_) {
      natsConnection_Close(nc_);
      natsConnection_Destroy(nc_);
      nc_ = nullptr;
    }
    if (opts_) {
      natsOptions_Destroy(opts_);
      opts_ = nullptr;
    }
  }

 private:
  // The contest's stream, created when missing: replicated on up to three
  // servers when several are named (a cluster), else on the one.
  std::string EnsureStream() {
    jsStreamInfo* si = nullptr;
    jsErrCode jerr = static_cast<jsErrCode>(0);
    natsStatus s = js_GetStreamInfo(&si, js_, stream_.c_str(), nullptr, &jerr);
    jsStreamInfo_Destroy(si);
    si = nullptr;
    if (s == NATS_OK) return "";
    if (s != NATS_NOT_FOUND) return ProblemText(s, jerr);
    jsStreamConfig sc;
    jsStreamConfig_Init(&sc);
    const char* subjects[] = {subjects_.c_str()};
    sc.Name = stream_.c_str();
    sc.Subjects = subjects;
    sc.SubjectsLen = 1;
    sc.Storage = js_FileStorage;
    sc.Replicas = std::min<int64_t>(3, static_cast<int64_t>(servers_.size()));
    s = js_AddStream(&si, js_, &sc, nullptr, &jerr);
    jsStreamInfo_Destroy(si);
    si = nullptr;
    // Another position may have created it at the same moment.
    if (s != NATS_OK && js_GetStreamInfo(&si, js_, stream_.c_str(), nullptr, nullptr) == NATS_OK) s = NATS_OK;
    jsStreamInfo_Destroy(si);
    return s == NATS_OK ? "" : ProblemText(s, jerr);
  }

  static void OnClosed(natsConnection*, void* closure) { static_cast<JetStreamLog*>(closure)->closed_ = true; }

  static void OnMessage(natsConnection*, natsSubscription*, natsMsg* msg, void* closure) {
    auto* self = static_cast<JetStreamLog*>(closure);
    jsMsgMetaData* meta = nullptr;
    if (natsMsg_GetMetaData(&meta, msg) == NATS_OK && self->deliver_)
      self->deliver_(meta->Sequence.Stream,
                     std::string_view(natsMsg_GetData(msg), static_cast<std::size_t>(natsMsg_GetDataLength(msg))));
    jsMsgMetaData_Destroy(meta);
    natsMsg_Destroy(msg);
  }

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

std::unique_ptr<SharedLog> MakeJetStreamLog(std::vector<std::string> servers, std::string contest) {
  return std::make_unique<JetStreamLog>(std::move(servers), std::move(contest));
}

}  // namespace zelmor
