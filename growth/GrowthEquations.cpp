/*
 * Supplies the bodies of fifteen growth equation classes that share one interface: copy yourself,
 * find the threshold point, find the toughness point, give a rate. Copying works for each class;
 * the three evaluations end in a GrowthModelError raised by one shared helper. Each class passes
 * the helper its own number, 0 for ParisBaseModel up to 14 for UserTimeBaseModel, so the message
 * tells which equation was asked. No state is shared and no order of calls is needed.
 */
#include "growth/GrowthEquations.h"

#include "records/GrowthModelErrors.h"

namespace ZTools {

namespace {

// Must leave by exception on every path: [[noreturn]] promises the compiler that control never
// comes back, and returning would be undefined behaviour. The promise also lets the Rate methods,
// which have a double result, end with this call and no return statement. The unnamed namespace
// keeps the helper private to this source file.
[[noreturn]] void EquationNotEvaluated(int code)
{
    // The code goes into the text, so code 5 gives "growth equation 5 cannot be evaluated". The
    // exception type is also the one the growth models raise when a set they use does not exist,
    // so a handler that catches it by type meets both cases and has only the message to tell them
    // apart.
    throw GrowthModel::GrowthModelError(String::Format("growth equation %d cannot be evaluated", code));
}

} // namespace

// Copy-constructs an object of the concrete class and hands it over as a base pointer that the
// caller owns. The source object is not changed. Because the copy is later deleted through
// GrowthBaseModel, that base needs a virtual destructor.
std::unique_ptr<GrowthBaseModel> ParisBaseModel::Clone() const
{
    return std::make_unique<ParisBaseModel>(*this);
}

// The parameters are unnamed because the body reads none of them. The exception leaves before
// either double reference is assigned, so the caller's two variables keep the values they had.
void ParisBaseModel::ThresholdPoint(double, const List<double>&, const RateContext*, double&, double&) const
{
    EquationNotEvaluated(0);
}

void ParisBaseModel::ToughnessPoint(double, const List<double>&, const RateContext*, double&, double&) const
{
    EquationNotEvaluated(0);
}

// Gives no number back for any input, not even zero or NaN, so a caller cannot detect this case by
// testing the result and has to catch the exception.
double ParisBaseModel::Rate(double, double, const List<double>&, const Units*, const RateContext*) const
{
    EquationNotEvaluated(0);
}

std::unique_ptr<GrowthBaseModel> BiParisBaseModel::Clone() const
{
    return std::make_unique<BiParisBaseModel>(*this);
}

void BiParisBaseModel::ThresholdPoint(double, const List<double>&, const RateContext*, double&, double&) const
{
    EquationNotEvaluated(1);
}

void BiParisBaseModel::ToughnessPoint(double, const List<double>&, const RateContext*, double&, double&) const
{
    EquationNotEvaluated(1);
}

double BiParisBaseModel::Rate(double, double, const List<double>&, const Units*, const RateContext*) const
{
    // The number is a literal repeated in the three evaluations of a class. Keep the three equal,
    // or one equation would report itself under two codes.
    EquationNotEvaluated(1);
}

std::unique_ptr<GrowthBaseModel> SigmoidalBaseModel::Clone() const
{
    // make_unique builds exactly the class named here, whatever the dynamic type of the object. A
    // class derived from this one needs its own Clone, or its copies would lose the derived part.
    return std::make_unique<SigmoidalBaseModel>(*this);
}

void SigmoidalBaseModel::ThresholdPoint(double, const List<double>&, const RateContext*, double&, double&) const
{
    EquationNotEvaluated(2);
}

void SigmoidalBaseModel::ToughnessPoint(double, const List<double>&, const RateContext*, double&, double&) const
{
    EquationNotEvaluated(2);
}

double SigmoidalBaseModel::Rate(double, double, const List<double>&, const Units*, const RateContext*) const
{
    EquationNotEvaluated(2);
}

std::unique_ptr<GrowthBaseModel> SinhBaseModel::Clone() const
{
    return std::make_unique<SinhBaseModel>(*this);
}

void SinhBaseModel::ThresholdPoint(double, const List<double>&, const RateContext*, double&, double&) const
{
    EquationNotEvaluated(3);
}

// Accepts a null RateContext as well as a valid one, since the pointer is never dereferenced.
void SinhBaseModel::ToughnessPoint(double, const List<double>&, const RateContext*, double&, double&) const
{
    EquationNotEvaluated(3);
}

double SinhBaseModel::Rate(double, double, const List<double>&, const Units*, const RateContext*) const
{
    EquationNotEvaluated(3);
}

std::unique_ptr<GrowthBaseModel> SxAccParisBaseModel::Clone() const
{
    return std::make_unique<SxAccParisBaseModel>(*this);
}

void SxAccParisBaseModel::ThresholdPoint(double, const List<double>&, const RateContext*, double&, double&) const
{
    EquationNotEvaluated(4);
}

void SxAccParisBaseModel::ToughnessPoint(double, const List<double>&, const RateContext*, double&, double&) const
{
    EquationNotEvaluated(4);
}

double SxAccParisBaseModel::Rate(double, double, const List<double>&, const Units*, const RateContext*) const
{
    EquationNotEvaluated(4);
}

std::unique_ptr<GrowthBaseModel> NasgroV3BaseModel::Clone() const
{
    return std::make_unique<NasgroV3BaseModel>(*this);
}

void NasgroV3BaseModel::ThresholdPoint(double, const List<double>&, const RateContext*, double&, double&) const
{
    EquationNotEvaluated(5);
}

// The parameter list is not examined, so an empty or short one ends in the same exception as a
// full one.
void NasgroV3BaseModel::ToughnessPoint(double, const List<double>&, const RateContext*, double&, double&) const
{
    EquationNotEvaluated(5);
}

double NasgroV3BaseModel::Rate(double, double, const List<double>&, const Units*, const RateContext*) const
{
    EquationNotEvaluated(5);
}

std::unique_ptr<GrowthBaseModel> NasgroV4BaseModel::Clone() const
{
    return std::make_unique<NasgroV4BaseModel>(*this);
}

void NasgroV4BaseModel::ThresholdPoint(double, const List<double>&, const RateContext*, double&, double&) const
{
    // NasgroV4BaseModel reports 6 and NasgroV3BaseModel 5, so the two can be told apart in the
    // message.
    EquationNotEvaluated(6);
}

void NasgroV4BaseModel::ToughnessPoint(double, const List<double>&, const RateContext*, double&, double&) const
{
    EquationNotEvaluated(6);
}

double NasgroV4BaseModel::Rate(double, double, const List<double>&, const Units*, const RateContext*) const
{
    EquationNotEvaluated(6);
}

std::unique_ptr<GrowthBaseModel> PowerLawBaseModel::Clone() const
{
    return std::make_unique<PowerLawBaseModel>(*this);
}

void PowerLawBaseModel::ThresholdPoint(double, const List<double>&, const RateContext*, double&, double&) const
{
    EquationNotEvaluated(7);
}

void PowerLawBaseModel::ToughnessPoint(double, const List<double>&, const RateContext*, double&, double&) const
{
    EquationNotEvaluated(7);
}

double PowerLawBaseModel::Rate(double, double, const List<double>&, const Units*, const RateContext*) const
{
    EquationNotEvaluated(7);
}

std::unique_ptr<GrowthBaseModel> TerachiBaseModel::Clone() const
{
    // If allocation fails, std::bad_alloc leaves from here and no copy exists; a null pointer is
    // not returned.
    return std::make_unique<TerachiBaseModel>(*this);
}

void TerachiBaseModel::ThresholdPoint(double, const List<double>&, const RateContext*, double&, double&) const
{
    EquationNotEvaluated(8);
}

void TerachiBaseModel::ToughnessPoint(double, const List<double>&, const RateContext*, double&, double&) const
{
    EquationNotEvaluated(8);
}

double TerachiBaseModel::Rate(double, double, const List<double>&, const Units*, const RateContext*) const
{
    EquationNotEvaluated(8);
}

std::unique_ptr<GrowthBaseModel> TableBaseModel::Clone() const
{
    return std::make_unique<TableBaseModel>(*this);
}

void TableBaseModel::ThresholdPoint(double, const List<double>&, const RateContext*, double&, double&) const
{
    EquationNotEvaluated(9);
}

void TableBaseModel::ToughnessPoint(double, const List<double>&, const RateContext*, double&, double&) const
{
    EquationNotEvaluated(9);
}

// The Units pointer is ignored too, so no unit conversion takes place before the exception.
double TableBaseModel::Rate(double, double, const List<double>&, const Units*, const RateContext*) const
{
    EquationNotEvaluated(9);
}

std::unique_ptr<GrowthBaseModel> WTKRBaseModel::Clone() const
{
    return std::make_unique<WTKRBaseModel>(*this);
}

void WTKRBaseModel::ThresholdPoint(double, const List<double>&, const RateContext*, double&, double&) const
{
    EquationNotEvaluated(10);
}

void WTKRBaseModel::ToughnessPoint(double, const List<double>&, const RateContext*, double&, double&) const
{
    EquationNotEvaluated(10);
}

double WTKRBaseModel::Rate(double, double, const List<double>&, const Units*, const RateContext*) const
{
    EquationNotEvaluated(10);
}

std::unique_ptr<GrowthBaseModel> ModHartmanSchijveBaseModel::Clone() const
{
    return std::make_unique<ModHartmanSchijveBaseModel>(*this);
}

void ModHartmanSchijveBaseModel::ThresholdPoint(double, const List<double>&, const RateContext*, double&, double&) const
{
    EquationNotEvaluated(11);
}

void ModHartmanSchijveBaseModel::ToughnessPoint(double, const List<double>&, const RateContext*, double&, double&) const
{
    EquationNotEvaluated(11);
}

double ModHartmanSchijveBaseModel::Rate(double, double, const List<double>&, const Units*, const RateContext*) const
{
    // Codes above 9 print in full: this one reads "growth equation 11 cannot be evaluated".
    EquationNotEvaluated(11);
}

std::unique_ptr<GrowthBaseModel> CometBaseModel::Clone() const
{
    return std::make_unique<CometBaseModel>(*this);
}

void CometBaseModel::ThresholdPoint(double, const List<double>&, const RateContext*, double&, double&) const
{
    EquationNotEvaluated(12);
}

void CometBaseModel::ToughnessPoint(double, const List<double>&, const RateContext*, double&, double&) const
{
    EquationNotEvaluated(12);
}

double CometBaseModel::Rate(double, double, const List<double>&, const Units*, const RateContext*) const
{
    EquationNotEvaluated(12);
}

std::unique_ptr<GrowthBaseModel> UserBaseModel::Clone() const
{
    return std::make_unique<UserBaseModel>(*this);
}

void UserBaseModel::ThresholdPoint(double, const List<double>&, const RateContext*, double&, double&) const
{
    EquationNotEvaluated(13);
}

void UserBaseModel::ToughnessPoint(double, const List<double>&, const RateContext*, double&, double&) const
{
    EquationNotEvaluated(13);
}

// Being const and throwing at once, the call leaves the model as it was, so the object can still
// be cloned or queried after the exception is caught.
double UserBaseModel::Rate(double, double, const List<double>&, const Units*, const RateContext*) const
{
    EquationNotEvaluated(13);
}

std::unique_ptr<GrowthBaseModel> UserTimeBaseModel::Clone() const
{
    return std::make_unique<UserTimeBaseModel>(*this);
}

void UserTimeBaseModel::ThresholdPoint(double, const List<double>&, const RateContext*, double&, double&) const
{
    EquationNotEvaluated(14);
}

void UserTimeBaseModel::ToughnessPoint(double, const List<double>&, const RateContext*, double&, double&) const
{
    EquationNotEvaluated(14);
}

double UserTimeBaseModel::Rate(double, double, const List<double>&, const Units*, const RateContext*) const
{
    // 14 is the highest code in use here; a further equation class needs a number not already
    // taken to stay distinguishable.
    EquationNotEvaluated(14);
}

} // namespace ZTools
