// A frame and a game for the video panels to report to: every service and
// hook does nothing, except the two the panels call, which are recorded.
#pragma once

#include <string>
#include <vector>

#include "framework/base/FrameInterface.h"
#include "framework/base/GameInterface.h"
#include "tests/support/InterfaceStubs.h"

namespace videotest {

class RecordingFrame : public testsupport::StubFrameInterface {
public:
    std::vector<std::string> gifts;  // "kind:numId,areaId"

    int SendGift(int type, int numId, int areaId) override {
        gifts.push_back(std::to_string(type) + ":" + std::to_string(numId) + "," +
                        std::to_string(areaId));
        return 1;
    }
    int OnControlEvent(ControlEvent) override { return 1; }
    int IsVideoEnabled() override { return 1; }
};

class RecordingGame : public testsupport::StubGameInterface {
public:
    std::vector<std::string> videoStates;  // "numId,areaId camera closed"

    int OnUserVideoState(int numId, int areaId, uint8_t camera, int closed) override {
        videoStates.push_back(std::to_string(numId) + "," + std::to_string(areaId) + " " +
                              std::to_string(camera) + " " + std::to_string(closed));
        return 0;
    }
    int MatchUser(int, int, int, UserInfo*) override { return 1; }
};

}  // namespace videotest
