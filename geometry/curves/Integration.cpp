#include "geometry/curves/Integration.h"

#include <algorithm>
#include <boost/math/quadrature/gauss.hpp>
#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <cmath>
#include <vector>

namespace ovl {
namespace {

using Kronrod = boost::math::quadrature::gauss_kronrod<double, 61>;
using Gauss = boost::math::quadrature::gauss<double, 30>;

struct IntegrationPiece {
    double a;
    double b;
    double value;
    double error;
};

// One application of the rule on [a, b]. The Kronrod nodes are stored for
// [0, 1] of the half interval, the centre first; the Gauss nodes are the odd
// ones among them.
IntegrationPiece Evaluate(TIntegrand f, const void* data, double a, double b)
{
    const auto& nodes = Kronrod::abscissa();
    const auto& kronrodWeights = Kronrod::weights();
    const auto& gaussWeights = Gauss::weights();
    const double centre = (a + b) / 2;
    const double half = (b - a) / 2;
    double kronrod = f(centre, data) * kronrodWeights[0];
    double gauss = 0;
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        const double dx = half * nodes[i];
        const double pair = f(centre - dx, data) + f(centre + dx, data);
        kronrod += pair * kronrodWeights[i];
        if (i % 2 == 1)
            gauss += pair * gaussWeights[i / 2];
    }
    kronrod *= half;
    gauss *= half;
    return {a, b, kronrod, std::fabs(kronrod - gauss)};
}

bool LessError(const IntegrationPiece& x, const IntegrationPiece& y)
{
    return x.error < y.error;
}

} // namespace

double IntegrateGaussKronrod61(TIntegrand f, const void* data, double a, double b, int limit,
                               double tolerance, double* error)
{
    std::vector<IntegrationPiece> heap;
    heap.push_back(Evaluate(f, data, a, b));
    double value = heap.front().value;
    double total = heap.front().error;
    while (int(heap.size()) < limit && total > tolerance) {
        std::pop_heap(heap.begin(), heap.end(), LessError);
        const IntegrationPiece worst = heap.back();
        heap.pop_back();
        const double middle = (worst.a + worst.b) / 2;
        // An interval that can no longer be split keeps its estimate.
        if (middle == worst.a || middle == worst.b) {
            heap.push_back(worst);
            std::push_heap(heap.begin(), heap.end(), LessError);
            break;
        }
        const IntegrationPiece left = Evaluate(f, data, worst.a, middle);
        const IntegrationPiece right = Evaluate(f, data, middle, worst.b);
        value += left.value + right.value - worst.value;
        total += left.error + right.error - worst.error;
        for (const IntegrationPiece& p : {left, right}) {
            heap.push_back(p);
            std::push_heap(heap.begin(), heap.end(), LessError);
        }
    }
    // Summed afresh: the running sums collect the rounding of every update.
    value = 0;
    total = 0;
    for (const IntegrationPiece& p : heap) {
        value += p.value;
        total += p.error;
    }
    if (error)
        *error = total;
    return value;
}

} // namespace ovl
