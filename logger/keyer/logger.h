#pragma once
// The running logger: the contest model with the console it is shown on,
// the popups, the ports and the devices. All state of one run, owned by one
// object: a test builds a fresh Logger on a scripted console with a fixed
// clock. It sits on the keyer's floor because the keyer's ticks reach the
// lines, the console and the screen through it; functions that need only
// the model take a LoggerModel.
#include <functional>
#include <map>
#include <memory>
#include <random>

#include "lib/console/console.h"
#include "lib/console/port_table.h"
#include "lib/ui/popup.h"
#include "logger/core/logger_model.h"
#include "logger/core/spot_book.h"
#include "logger/keyer/screen_layout.h"

namespace zelmor {

struct Keyer;    // logger/keyer/keyer.h
class RigLink;   // logger/rig/rig_link.h
class NetLink;   // logger/net/net_link.h
class ClusterLink;  // logger/cluster/cluster_link.h
class VoiceKeyer;   // logger/voice/voice_keyer.h
class ScoreLink;    // logger/score_report/score_link.h

struct Logger : LoggerModel {
  Logger(Console& c, PortTable p) : LoggerModel(c.clock()), console(c), ports(std::move(p)) {}

  Console& console;
  PortTable ports;
  PopupStack popups;

  int EntryRow = 1;          // row of the entry line in the QSO window, 1..8
  int CursorPos = 1;         // cursor inside the active field, 1-based
  bool QuitConfirmed = false;  // the QUIT command was confirmed: the entry loop ends
  std::mt19937 random{std::random_device{}()};  // the screen saver's colours and columns
  // The radio followed through CAT, when ZELMOR_RIG names one. Before the
  // keyer: the keyer's ticks switch its PTT, so they stop first.
  std::shared_ptr<RigLink> rig;
  // The link to the station's shared log, when ZELMOR_NET names one.
  std::shared_ptr<NetLink> net;
  // This position's name and the link's state beside the settings panel's
  // title; empty without a shared log.
  std::string NetStationText, NetStateText;
  // The spot nodes, when ZELMOR_CLUSTER names some; the spots kept from
  // them, the band map that shows them in place of the statistics, the
  // spot last taken from it (tenths of a kHz) and the node's last
  // announcement; the nodes' state beside the settings panel.
  std::shared_ptr<ClusterLink> cluster;
  SpotBook spots;
  bool BandMapShown = false;
  // The band map right of the screen in a wide terminal, as last drawn
  // (columns and rows; 0 when it is not shown).
  int SideMapCols = 0, SideMapRows = 0;
  int LastSpotTenths = 0;
  std::string SpotAnnouncement;
  std::string ClusterStateText;
  // The province the call database gives a spotted call, looked up once.
  std::map<std::string, std::string, std::less<>> spotProvinces;
  // The public scoreboard the claimed score is posted to, when
  // ZELMOR_SCORE_URL names one, and its state beside the settings panel
  // ("SCORE OK", "SCORE --"; empty without a board).
  std::shared_ptr<ScoreLink> scoreLink;
  std::string ScoreStateText;
  // The setup name the settings panel shows, for drawing its row again
  // after a notice covered it.
  std::string PanelSetupName;
  // Run by start-up once the contest's files are loaded, before the panels
  // are drawn (the shared log starts here: it needs the contest's name);
  // returns a notice for an error box, or "".
  std::function<std::string()> contestLoaded;
  // The CW keyer, when the program has one. Shared rather than unique only so
  // that code which never includes the keyer can still destroy a Logger. Near
  // the end: it goes before everything its ticks read.
  std::shared_ptr<Keyer> keyer;
  // The voice keyer, when the program has one. After the keyer, so that it
  // goes before it: its thread switches the keyer's PTT.
  std::shared_ptr<VoiceKeyer> voice;

  Screen& screen() { return console.screen(); }
};

}  // namespace zelmor
