#pragma once
// The NATS client library, loaded by its soname when the shared log is
// first opened, so that a logger without ZELMOR_NET never maps it nor what
// it pulls in (libssl, libcrypto, libprotobuf-c). Only the JetStream log
// uses it; the header is here for its types.
#include <nats/nats.h>

#include <optional>
#include <string>

namespace zelmor {

// The NATS and JetStream calls the shared log makes.
struct NatsCalls {
  decltype(&::natsOptions_Create) optionsCreate;
  decltype(&::natsOptions_SetServers) optionsSetServers;
  decltype(&::natsOptions_SetNoRandomize) optionsSetNoRandomize;
  decltype(&::natsOptions_SetAllowReconnect) optionsSetAllowReconnect;
  decltype(&::natsOptions_SetTimeout) optionsSetTimeout;
  decltype(&::natsOptions_SetPingInterval) optionsSetPingInterval;
  decltype(&::natsOptions_SetMaxPingsOut) optionsSetMaxPingsOut;
  decltype(&::natsOptions_SetClosedCB) optionsSetClosedCB;
  decltype(&::natsOptions_SetDisconnectedCB) optionsSetDisconnectedCB;
  decltype(&::natsOptions_SetNoEcho) optionsSetNoEcho;
  decltype(&::natsOptions_SetSecure) optionsSetSecure;
  decltype(&::natsOptions_LoadCATrustedCertificates) optionsLoadCATrustedCertificates;
  decltype(&::natsOptions_SetUserCredentialsFromFiles) optionsSetUserCredentialsFromFiles;
  decltype(&::natsOptions_Destroy) optionsDestroy;
  decltype(&::natsConnection_Connect) connectionConnect;
  decltype(&::natsConnection_JetStream) connectionJetStream;
  decltype(&::natsConnection_Status) connectionStatus;
  decltype(&::natsConnection_Close) connectionClose;
  decltype(&::natsConnection_Destroy) connectionDestroy;
  decltype(&::natsConnection_Subscribe) connectionSubscribe;
  decltype(&::natsConnection_Request) connectionRequest;
  decltype(&::natsConnection_Publish) connectionPublish;
  decltype(&::natsConnection_Flush) connectionFlush;
  decltype(&::natsStatus_GetText) statusText;
  decltype(&::natsSubscription_Unsubscribe) subscriptionUnsubscribe;
  decltype(&::natsSubscription_Destroy) subscriptionDestroy;
  decltype(&::natsMsg_GetSubject) msgSubject;
  decltype(&::natsMsg_GetReply) msgReply;
  decltype(&::natsMsg_GetData) msgData;
  decltype(&::natsMsg_GetDataLength) msgDataLength;
  decltype(&::natsMsg_GetMetaData) msgMetaData;
  decltype(&::natsMsg_Destroy) msgDestroy;
  decltype(&::jsOptions_Init) jsOptionsInit;
  decltype(&::jsSubOptions_Init) jsSubOptionsInit;
  decltype(&::jsPubOptions_Init) jsPubOptionsInit;
  decltype(&::jsStreamConfig_Init) jsStreamConfigInit;
  decltype(&::js_Subscribe) jsSubscribe;
  decltype(&::js_Publish) jsPublish;
  decltype(&::js_GetStreamInfo) jsGetStreamInfo;
  decltype(&::js_AddStream) jsAddStream;
  decltype(&::jsPubAck_Destroy) jsPubAckDestroy;
  decltype(&::jsStreamInfo_Destroy) jsStreamInfoDestroy;
  decltype(&::jsMsgMetaData_Destroy) jsMsgMetaDataDestroy;
  decltype(&::jsCtx_Destroy) jsCtxDestroy;
};

// The calls of the library `soname`; nothing and, in `why`, a reason short
// enough for the notice line when it is missing or not the NATS client
// expected. Loading again is cheap once loaded; a failed load is tried
// afresh, so a library installed while the logger runs is found at the next
// attempt. Any thread.
std::optional<NatsCalls> LoadNats(const char* soname, std::string& why);

}  // namespace zelmor
