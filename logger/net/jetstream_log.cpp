#include "logger/net/jetstream_log.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <atomic>
#include <filesystem>

#include "logger/net/name_claim.h"
#include "logger/net/nats_library.h"
#include "logger/net/net_setting.h"

namespace zelmor {
namespace {

constexpr int64_t kConnectTimeoutMs = 2000;
constexpr int64_t kAnswerWaitMs = 3000;
// A running position answers a claim at once; the wait only matters when
// one does, on a slow link.
constexpr int64_t kClaimWaitMs = 1000;
// A server that stops answering is given up after two missed pings a
// second apart, so the position soon says so and tries the others.
constexpr int64_t kPingIntervalMs = 1000;
constexpr int kMaxPingsOut = 2;
// Debian's bundle of the certificate authorities the system trusts.
constexpr const char* kSystemCertificates = "/etc/ssl/certs/ca-certificates.crt";

std::string ProblemText(const NatsCalls& n, natsStatus s, jsErrCode jerr = static_cast<jsErrCode>(0)) {
  switch (s) {
    case NATS_NO_SERVER: return "connection refused";
    case NATS_TIMEOUT: return "no answer";
    case NATS_CONNECTION_CLOSED:
    case NATS_CONNECTION_DISCONNECTED: return "connection lost";
    case NATS_CONNECTION_AUTH_FAILED: return "login refused - check the password or ZELMOR_NET_CREDS";
    case NATS_NOT_PERMITTED: return "not permitted by the server";
    case NATS_SECURE_CONNECTION_REQUIRED: return "the server wants TLS - use tls://";
    case NATS_SECURE_CONNECTION_WANTED: return "the server offers no TLS - use nats://";
    case NATS_SSL_ERROR: return "TLS failed - is the server's certificate in ZELMOR_NET_CA?";
    default: break;
  }
  std::string text = n.statusText(s);
  if (jerr != 0) text += " (JetStream error " + std::to_string(static_cast<int>(jerr)) + ")";
  return text;
}

class JetStreamLog final : public SharedLog {
 public:
  JetStreamLog(JetStreamConfig config, const char* soname)
      : soname_(soname),
        config_(std::move(config)),
        stream_(StreamNameOf(config_.contest)),
        subjects_(SubjectOf(config_.contest, ">")),
        subjectHead_(SubjectOf(config_.contest, "")) {}
  ~JetStreamLog() override { Close(); }

  LinkProblem Open() override {
    Close();
    closed_ = false;
    if (!nats_) {
      std::string why;
      nats_ = LoadNats(soname_, why);
      if (!nats_) return {why};
    }
    const NatsCalls& n = *nats_;
    // The library only says "Error" for a credentials file it cannot read.
    for (const auto& [setting, file] : {std::pair{"ZELMOR_NET_CREDS", &config_.credsFile},
                                        std::pair{"ZELMOR_NET_CA", &config_.caFile}})
      if (!file->empty() && ::access(file->c_str(), R_OK) != 0) return {std::string(setting) + ": " + std::strerror(errno)};
    const bool tlsNamed = std::any_of(config_.servers.begin(), config_.servers.end(),
                                      [](const std::string& url) { return url.starts_with("tls://"); });
    natsStatus s = Connect(tlsNamed || !config_.caFile.empty());
    // A server that wants TLS is met with it, whatever the URL said.
    if (s == NATS_SECURE_CONNECTION_REQUIRED) s = Connect(true);
    if (s != NATS_OK) return {ProblemText(n, s)};
    const std::string claim = claim_.Claim(n, nc_, ClaimSubjectOf(config_.contest, config_.station), kClaimWaitMs);
    if (claim == "taken")
      return {"name " + config_.station + " in use elsewhere - set ZELMOR_STATION", true};
    if (!claim.empty()) return {claim};
    jsOptions jo;
    n.jsOptionsInit(&jo);
    jo.Wait = kAnswerWaitMs;
    if ((s = n.connectionJetStream(&js_, nc_, &jo)) != NATS_OK) return {ProblemText(n, s)};
    return {EnsureStream()};
  }

  std::string Identify(StreamIdentity& identity) override {
    if (!js_) return "not open";
    const NatsCalls& n = *nats_;
    jsStreamInfo* si = nullptr;
    jsErrCode jerr = static_cast<jsErrCode>(0);
    const natsStatus s = n.jsGetStreamInfo(&si, js_, stream_.c_str(), nullptr, &jerr);
    if (s == NATS_OK) identity = StreamIdentity{si->Created, si->State.LastSeq};
    n.jsStreamInfoDestroy(si);
    // A stream deleted under a running position is made again.
    if (s == NATS_NOT_FOUND) return EnsureStream().empty() ? "the shared log was deleted" : "no shared log";
    return s == NATS_OK ? "" : ProblemText(n, s, jerr);
  }

  std::string Subscribe(std::uint64_t afterSequence, Deliver deliver) override {
    if (!js_) return "not open";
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
    if (!js_) return "not open";
    const NatsCalls& n = *nats_;
    const std::string bytes = EncodeStationQso(qso);
    const std::string id = qso.station + "-" + std::to_string(qso.nr) + "-" + std::to_string(qso.version);
    const std::string subject = SubjectOf(config_.contest, qso.station);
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

  std::string PublishSpot(std::string_view line) override {
    if (!nc_) return "not open";
    const natsStatus s = nats_->connectionPublish(nc_, SpotSubjectOf(config_.contest).c_str(), line.data(),
                                                  static_cast<int>(line.size()));
    return s == NATS_OK ? "" : ProblemText(*nats_, s);
  }

  std::string SubscribeSpots(DeliverSpot deliver) override {
    if (!nc_) return "not open";
    deliverSpot_ = std::move(deliver);
    const natsStatus s = nats_->connectionSubscribe(&spotSub_, nc_, SpotSubjectOf(config_.contest).c_str(),
                                                    &JetStreamLog::OnSpot, this);
    return s == NATS_OK ? "" : ProblemText(*nats_, s);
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
    if (spotSub_) {
      n.subscriptionUnsubscribe(spotSub_);
      n.subscriptionDestroy(spotSub_);
      spotSub_ = nullptr;
    }
    claim_.End();
    if (js_) {
      n.jsCtxDestroy(js_);
      js_ = nullptr;
    }
    if (nc_) {
      n.connectionClose(nc_);
      n.connectionDestroy(nc_);
      nc_ = nullptr;
    }
  }

 private:
  natsStatus Connect(bool secure) {
    const NatsCalls& n = *nats_;
    if (nc_) {
      n.connectionDestroy(nc_);
      nc_ = nullptr;
    }
    natsOptions* opts = nullptr;
    natsStatus s = n.optionsCreate(&opts);
    std::vector<const char*> urls;
    for (const std::string& url : config_.servers) urls.push_back(url.c_str());
    if (s == NATS_OK) s = n.optionsSetServers(opts, urls.data(), static_cast<int>(urls.size()));
    // Lost connections are made again by the net thread, from scratch, so
    // that nothing waits inside the library's own reconnection.
    // In the order given: the first server named is the station's usual
    // one, the others stand in for it.
    if (s == NATS_OK) s = n.optionsSetNoRandomize(opts, true);
    if (s == NATS_OK) s = n.optionsSetAllowReconnect(opts, false);
    if (s == NATS_OK) s = n.optionsSetTimeout(opts, kConnectTimeoutMs);
    if (s == NATS_OK) s = n.optionsSetPingInterval(opts, kPingIntervalMs);
    if (s == NATS_OK) s = n.optionsSetMaxPingsOut(opts, kMaxPingsOut);
    // The name claim must not hear its own question.
    if (s == NATS_OK) s = n.optionsSetNoEcho(opts, true);
    if (s == NATS_OK && secure) {
      s = n.optionsSetSecure(opts, true);
      const std::string ca = !config_.caFile.empty()                   ? config_.caFile
                             : std::filesystem::exists(kSystemCertificates) ? kSystemCertificates
                                                                            : "";
      if (s == NATS_OK && !ca.empty()) s = n.optionsLoadCATrustedCertificates(opts, ca.c_str());
    }
    if (s == NATS_OK && !config_.credsFile.empty())
      s = n.optionsSetUserCredentialsFromFiles(opts, config_.credsFile.c_str(), nullptr);
    if (s == NATS_OK) s = n.optionsSetClosedCB(opts, &JetStreamLog::OnClosed, this);
    if (s == NATS_OK) s = n.optionsSetDisconnectedCB(opts, &JetStreamLog::OnClosed, this);
    if (s == NATS_OK) s = n.connectionConnect(&nc_, opts);
    n.optionsDestroy(opts);  // the connection keeps its own copy
    return s;
  }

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
    sc.Replicas = std::min<int64_t>(3, static_cast<int64_t>(config_.servers.size()));
    s = n.jsAddStream(&si, js_, &sc, nullptr, &jerr);
    n.jsStreamInfoDestroy(si);
    si = nullptr;
    // Another position may have created it at the same moment.
    if (s != NATS_OK && n.jsGetStreamInfo(&si, js_, stream_.c_str(), nullptr, nullptr) == NATS_OK) s = NATS_OK;
    n.jsStreamInfoDestroy(si);
    return s == NATS_OK ? "" : ProblemText(n, s, jerr);
  }

  static void OnSpot(natsConnection*, natsSubscription*, natsMsg* msg, void* closure) {
    auto* self = static_cast<JetStreamLog*>(closure);
    const NatsCalls& n = *self->nats_;
    if (self->deliverSpot_)
      self->deliverSpot_(std::string_view(n.msgData(msg), static_cast<std::size_t>(n.msgDataLength(msg))));
    n.msgDestroy(msg);
  }

  static void OnClosed(natsConnection*, void* closure) { static_cast<JetStreamLog*>(closure)->closed_ = true; }

  static void OnMessage(natsConnection*, natsSubscription*, natsMsg* msg, void* closure) {
    auto* self = static_cast<JetStreamLog*>(closure);
    const NatsCalls& n = *self->nats_;
    jsMsgMetaData* meta = nullptr;
    if (n.msgMetaData(&meta, msg) == NATS_OK && self->deliver_) {
      std::string_view subject = n.msgSubject(msg) ? n.msgSubject(msg) : "";
      // The position the subject names: what follows "zelmor.<CONTEST>.".
      const std::string_view station =
          subject.starts_with(self->subjectHead_) ? subject.substr(self->subjectHead_.size()) : std::string_view();
      self->deliver_(SharedMessage{meta->Sequence.Stream, station,
                                   std::string_view(n.msgData(msg), static_cast<std::size_t>(n.msgDataLength(msg))),
                                   meta->Timestamp});
    }
    n.jsMsgMetaDataDestroy(meta);
    n.msgDestroy(msg);
  }

  const char* soname_;
  std::optional<NatsCalls> nats_;
  JetStreamConfig config_;
  std::string stream_, subjects_, subjectHead_;
  natsConnection* nc_ = nullptr;
  jsCtx* js_ = nullptr;
  natsSubscription* sub_ = nullptr;
  natsSubscription* spotSub_ = nullptr;
  NameClaim claim_;
  Deliver deliver_;
  DeliverSpot deliverSpot_;
  std::atomic<bool> closed_{false};
};

}  // namespace

std::unique_ptr<SharedLog> MakeJetStreamLog(JetStreamConfig config, const char* soname) {
  return std::make_unique<JetStreamLog>(std::move(config), soname);
}

}  // namespace zelmor
