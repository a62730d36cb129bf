#include "logger/net/nats_library.h"

#include "lib/console/loaded_library.h"

namespace zelmor {

std::optional<NatsCalls> LoadNats(const char* soname, std::string& why) {
  std::optional<LoadedLibrary> library = LoadedLibrary::Open(soname, why);
  if (!library) return std::nullopt;
  NatsCalls calls{};
  library->Resolve("natsOptions_Create", calls.optionsCreate);
  library->Resolve("natsOptions_SetServers", calls.optionsSetServers);
  library->Resolve("natsOptions_SetNoRandomize", calls.optionsSetNoRandomize);
  library->Resolve("natsOptions_SetAllowReconnect", calls.optionsSetAllowReconnect);
  library->Resolve("natsOptions_SetTimeout", calls.optionsSetTimeout);
  library->Resolve("natsOptions_SetPingInterval", calls.optionsSetPingInterval);
  library->Resolve("natsOptions_SetMaxPingsOut", calls.optionsSetMaxPingsOut);
  library->Resolve("natsOptions_SetClosedCB", calls.optionsSetClosedCB);
  library->Resolve("natsOptions_SetDisconnectedCB", calls.optionsSetDisconnectedCB);
  library->Resolve("natsOptions_SetNoEcho", calls.optionsSetNoEcho);
  library->Resolve("natsOptions_SetSecure", calls.optionsSetSecure);
  library->Resolve("natsOptions_LoadCATrustedCertificates", calls.optionsLoadCATrustedCertificates);
  library->Resolve("natsOptions_SetUserCredentialsFromFiles", calls.optionsSetUserCredentialsFromFiles);
  library->Resolve("natsOptions_Destroy", calls.optionsDestroy);
  library->Resolve("natsConnection_Connect", calls.connectionConnect);
  library->Resolve("natsConnection_JetStream", calls.connectionJetStream);
  library->Resolve("natsConnection_Status", calls.connectionStatus);
  library->Resolve("natsConnection_Close", calls.connectionClose);
  library->Resolve("natsConnection_Destroy", calls.connectionDestroy);
  library->Resolve("natsConnection_Subscribe", calls.connectionSubscribe);
  library->Resolve("natsConnection_Request", calls.connectionRequest);
  library->Resolve("natsConnection_Publish", calls.connectionPublish);
  library->Resolve("natsConnection_Flush", calls.connectionFlush);
  library->Resolve("natsStatus_GetText", calls.statusText);
  library->Resolve("natsSubscription_Unsubscribe", calls.subscriptionUnsubscribe);
  library->Resolve("natsSubscription_Destroy", calls.subscriptionDestroy);
  library->Resolve("natsMsg_GetSubject", calls.msgSubject);
  library->Resolve("natsMsg_GetReply", calls.msgReply);
  library->Resolve("natsMsg_GetData", calls.msgData);
  library->Resolve("natsMsg_GetDataLength", calls.msgDataLength);
  library->Resolve("natsMsg_GetMetaData", calls.msgMetaData);
  library->Resolve("natsMsg_Destroy", calls.msgDestroy);
  library->Resolve("jsOptions_Init", calls.jsOptionsInit);
  library->Resolve("jsSubOptions_Init", calls.jsSubOptionsInit);
  library->Resolve("jsPubOptions_Init", calls.jsPubOptionsInit);
  library->Resolve("jsStreamConfig_Init", calls.jsStreamConfigInit);
  library->Resolve("js_Subscribe", calls.jsSubscribe);
  library->Resolve("js_Publish", calls.jsPublish);
  library->Resolve("js_GetStreamInfo", calls.jsGetStreamInfo);
  library->Resolve("js_AddStream", calls.jsAddStream);
  library->Resolve("jsPubAck_Destroy", calls.jsPubAckDestroy);
  library->Resolve("jsStreamInfo_Destroy", calls.jsStreamInfoDestroy);
  library->Resolve("jsMsgMetaData_Destroy", calls.jsMsgMetaDataDestroy);
  library->Resolve("jsCtx_Destroy", calls.jsCtxDestroy);
  if (!library->Complete(why)) return std::nullopt;
  return calls;
}

}  // namespace zelmor
