/*
 * Turns the exception being handled into an error code and message by rethrowing it and sorting it
 * by type.
 */
#include "platform/automation/ComResult.h"

#include "platform/rtl/Variant.h"

#include <exception>

namespace ovl {

namespace {
constexpr const char* SUnknownException = "Unknown exception";
}

TComError CurrentExceptionError() noexcept
{
    try {
        // A bare throw with no exception being handled would end the program through
        // std::terminate.
        throw;
    } catch (const EOleException& e) {
        return {e.ErrorCode(), e.Message()};
    } catch (const EVariantTypeCastError& e) {
        return {DISP_E_TYPEMISMATCH, e.Message()};
    } catch (const std::exception& e) {
        return {E_UNEXPECTED, e.what()};
    } catch (...) {
        return {E_UNEXPECTED, SUnknownException};
    }
}

} // namespace ovl
