#include "logger/net/nats_library.h"

#include <dlfcn.h>

#include <cstring>

namespace zelmor {
namespace {

template <typename Call>
void Resolve(void* library, const char* name, Call& call, std::string& missing) {
  call = reinterpret_cast<Call>(::dlsym(library, name));
  if (!call && missing.empty()) missing = name;
}

}  // namespace

std::optional<NatsCalls> LoadNats(const char* soname, std::string& why) {
  // Never closed: the library keeps threads and global state for the run.
  void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* error = ::dlerror();
    why = std::string(soname) + (error && std::strstr(error, "No such file") ? " not found" : " cannot be loaded");
    return std::nullopt;
  }
  NatsCalls calls{};
  std::string missing;
  Resolve(library, "natsOptions_Create", calls.optionsCreate, missing);
  Resolve(library, "natsOptions_SetServers", calls.optionsSetServers, missing);
  Resolve(library, "natsOptions_SetNoRandomize", calls.optionsSetNoRandomize, missing);
  Resolve(library, "natsOptions_SetAllowReconnect", calls.optionsSetAllowReconnect, missing);
  Resolve(library, "natsOptions_SetTimeout", calls.optionsSetTimeout, missing);
  Resolve(library, "natsOptions_SetPingInterval", calls.optionsSetPingInterval, missing);
  Resolve(library, "natsOptions_SetMaxPingsOut", calls.optionsSetMaxPingsOut, missing);
  Resolve(library, "natsOptions_SetClosedCB", calls.optionsSetClosedCB, missing);
  Resolve(library, "natsOptions_SetDisconnectedCB", calls.optionsSetDisconnectedCB, missing);
  Resolve(library, "natsOptions_Destroy", calls.optionsDestroy, missing);
  Resolve(library, "natsConnection_Connect", calls.connectionConnect, missing);
  Resolve(library, "natsConnection_JetStream", calls.connectionJetStream, missing);
  Resolve(library, "natsConnection_Status", calls.connectionStatus, missing);
  Resolve(library, "natsConnection_Close", calls.connectionClose, missing);
  Resolve(library, "natsConnection_Destroy", calls.connectionDestroy, missing);
  Resolve(library, "natsStatus_GetText", calls.statusText, missing);
  Resolve(library, "natsSubscription_Unsubscribe", calls.subscriptionUnsubscribe, missing);
  Resolve(library, "natsSubscription_Destroy", calls.subscriptionDestroy, missing);
  Resolve(library, "natsMsg_GetData", calls.msgData, missing);
  Resolve(library, "natsMsg_GetDataLength", calls.msgDataLength, missing);
  Resolve(library, "natsMsg_GetMetaData", calls.msgMetaData, missing);
  Resolve(library, "natsMsg_Destroy", calls.msgDestroy, missing);
  Resolve(library, "jsOptions_Init", calls.jsOptionsInit, missing);
  Resolve(library, "jsSubOptions_Init", calls.jsSubOptionsInit, missing);
  Resolve(library, "jsPubOptions_Init", calls.jsPubOptionsInit, missing);
  Resolve(library, "jsStreamConfig_Init", calls.jsStreamConfigInit, missing);
  Resolve(library, "js_Subscribe", calls.jsSubscribe, missing);
  Resolve(library, "js_Publish", calls.jsPublish, missing);
  Resolve(library, "js_GetStreamInfo", calls.jsGetStreamInfo, missing);
  Resolve(library, "js_AddStream", calls.jsAddStream, missing);
  Resolve(library, "jsPubAck_Destroy", calls.jsPubAckDestroy, missing);
  Resolve(library, "jsStreamInfo_Destroy", calls.jsStreamInfoDestroy, missing);
  Resolve(library, "jsMsgMetaData_Destroy", calls.jsMsgMetaDataDestroy, missing);
  Resolve(library, "jsCtx_Destroy", calls.jsCtxDestroy, missing);
  if (!missing.empty()) {
    why = std::string(soname) + " lacks " + missing;
    return std::nullopt;
  }
  return calls;
}

}  // namespace zelmor
