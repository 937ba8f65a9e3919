#pragma once

#include "onboarding/practice/PracticeStep.h"
#include "session/Dictation.h"
#include "session/Services.h"

#include <memory>

class QQmlEngine;

namespace olvarin {

class DesktopFacilities;
class ImprovementSharing;
class Settings;
class TestRecordings;

// The one session controller of the application, built over the real
// services, with those services as the pages and menus observe them.
struct AssembledDictation {
    std::unique_ptr<Dictation> dictation;
    GlobalShortcut& shortcut;
    LocalEngine& engine;
    TranscriptHistory& history;
    WordDictionary& dictionary;
    ImprovementSharing& sharing;
    // The same services for the window and its pages.
    std::unique_ptr<Services> services;
    TestRecordings& tests;
    // What the onboarding's practice step reads and sets through the session.
    std::unique_ptr<onboarding::PracticeHost> practice;

    // A passive controller (servicesEnabled false) monitors no keys, starts
    // no speech server and polishes nothing: it only shows the stored state.
    static AssembledDictation build(bool servicesEnabled, Settings& settings, DesktopFacilities& desktop,
                                    QQmlEngine& views);
};

} // namespace olvarin
