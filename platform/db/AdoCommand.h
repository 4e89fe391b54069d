#pragma once
// A statement or procedure call run on a TSqlConnection without a dataset.

#include "platform/dataset/Parameters.h"
#include "platform/dataset/Params.h"
#include "platform/db/AdoDataSet.h"
#include "platform/rtl/Component.h"

#include <string>

namespace ovl {

class TSqlConnection;

/// A command: an SQL text (its ":Name" parameters parsed when it is set) or a
/// stored procedure (cmdStoredProc; its parameters set by the caller or
/// taken from a TADOStoredProc). Loses its connection when that is destroyed.
class TADOCommand : public TComponent {
public:
    explicit TADOCommand(TComponent* AOwner = nullptr);
    ~TADOCommand() override;

    TSqlConnection* Connection() const { return FConnection; }
    void SetConnection(TSqlConnection* value);
    const std::string& CommandText() const { return FCommandText; }
    /// A text command adds the text's new ":Name" parameters to the list.
    void SetCommandText(std::string value);
    TCommandType CommandType() const { return FCommandType; }
    void SetCommandType(TCommandType value) { FCommandType = value; }
    /// Seconds a statement may run; 0 waits for ever. Kept for callers: the
    /// drivers here run without a limit.
    int CommandTimeout() const { return FCommandTimeout; }
    void SetCommandTimeout(int value) { FCommandTimeout = value; }
    TParameters Parameters() { return TParameters(FParams); }
    TParams& Params() { return FParams; }

    /// Runs the command; answers the rows affected (-1 unknown). A procedure's
    /// output parameters take what its call returned. Raises EDatabaseError
    /// without a connection or with the server's text.
    int Execute();

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TSqlConnection* FConnection = nullptr;
    std::string FCommandText;
    TCommandType FCommandType = cmdText;
    int FCommandTimeout = 30;
    TParams FParams;
};

} // namespace ovl
