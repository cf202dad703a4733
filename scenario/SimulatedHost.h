// A stand-in for the Android activity in scenario runs: records every call the bridge makes and
// answers queries with values the scenario gives. A method can be made missing, or made to
// throw: the call is still recorded, then fails with HostCallError as a JNI call would.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Platform.h"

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
    // From now on the activity lacks `method` (Missing) or `method` throws (Threw).
    void setFailure(const std::string& method, HostCallError::Kind k) { failures_[method] = k; }
    const std::vector<Call>& calls() const { return calls_; }
    void reset() {
        calls_.clear();
        answers_.clear();
        failures_.clear();
    }

  private:
    std::vector<Call> calls_;
    std::map<std::string, Value> answers_;
    std::map<std::string, HostCallError::Kind> failures_;
};

}  // namespace pb
