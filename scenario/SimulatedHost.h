// A stand-in for the Android activity in scenario runs: records every call the bridge makes and
// answers queries with values the scenario gives.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Platform.h"

namespace pb {

class SimulatedHost : public HostActivity {
  public:
    struct Call {
        std::string method;
        std::vector<Value> args;
    };

    Value call(const std::string& method, const std::vector<Value>& args,
               std::optional<TypeInfo::Kind> result) override;

    // What `method` answers from now on; unanswered queries give false, 0 or "".
    void setAnswer(const std::string& method, Value v) { answers_[method] = std::move(v); }
    const std::vector<Call>& calls() const { return calls_; }
    void reset() {
        calls_.clear();
        answers_.clear();
    }

  private:
    std::vector<Call> calls_;
    std::map<std::string, Value> answers_;
};

}  // namespace pb
