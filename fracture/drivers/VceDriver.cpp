/*
 * Computes energy release rates G and stress intensity factors K along a crack front by
 * differentiating element stiffnesses with respect to a small forward shift of the front.
 * ComputeFrontVce checks the front and passes its layers to ComputeLayerVce, which sets up one
 * VceLayer and runs Rates for the result sets that can be read. Rates splits the displacements by
 * mode, sums the wedges around the front and the bricks outside them, and hands G to KFromG. It
 * also sets the area, width and radius that the element integrals read, so those must run from
 * Rates.
 */
#include "femodel/ElemClass.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "fracture/drivers/EnergyReleaseDrivers.h"
#include "fracture/drivers/LayerDriverSteps.h"
#include "fracture/drivers/SifFrame.h"
#include "fracture/drivers/TemplateLayerGeometry.h"
#include "fracture/integrals/ElementIntegration.h"
#include "fracture/integrals/FlawIntegral.h"
#include "records/LoadStepMap.h"
#include "transforms/ModelMaterials.h"

#include <cmath>
#include <iostream>
#include <vector>

namespace ZTools {

namespace {

/// Mode I, II and III parts of the nodal displacements of a layer's planes.
struct ModeDisplacements {
    // At the front node and in rings 1 and 2 the three parts add up to the undivided displacement.
    List<Trivex> mode[3][3];   ///< [mode][plane][node]
};

/// The node pairs mirrored about the crack plane, (first index, count) per
/// row of a plane: a row of `count` nodes from `first` pairs node first + t
/// with first + count − 1 − t.
struct MirrorRow {
    int first;
    int count;
};

/// Splits the local displacements into their mode I, II and III parts by
/// symmetry about the crack plane (line k with line nc − k); only the front
/// node and rings 1 and 2 are split, the rest stays zero.
ModeDisplacements DecomposeModes(int nc, const List<Trivex> (&u)[3])
{
    ModeDisplacements out;
    // Zeros are appended first because the split below writes by index and does not reach the
    // nodes beyond ring 2.
    for (int m = 0; m < 3; ++m)
        for (int p = 0; p < 3; ++p)
            for (int i = 0; i < u[p].Count(); ++i)
                out.mode[m][p].Append(Trivex());
    // Node 0 is the front, so rows start at 1. For nc = 8 the corner planes' rows cover nodes 1–9,
    // 10–26, 27–35 and 36–52, the middle plane's rows 1–9 and 10–18. The rows of 2nc + 1 nodes
    // also hold midside nodes between the nc + 1 lines; the middle plane has none.
    const MirrorRow cornerRows[4] = {{1, nc + 1}, {nc + 2, 2 * nc + 1}, {3 * nc + 3, nc + 1}, {4 * nc + 4, 2 * nc + 1}};
    const MirrorRow midRows[2] = {{1, nc + 1}, {nc + 2, nc + 1}};
    for (int p = 0; p < 3; ++p) {
        const Trivex& front = u[p][0];
        // The front node is its own mirror image, so the pair formulas below reduce to x and z in
        // mode I, y in mode II and nothing in mode III.
        out.mode[0][p][0] = Trivex(front.x, 0.0, front.z);
        out.mode[1][p][0] = Trivex(0.0, front.y, 0.0);
        const MirrorRow* rows = p == 1 ? midRows : cornerRows;
        const int rowCount = p == 1 ? 2 : 4;
        for (int r = 0; r < rowCount; ++r)
            for (int t = 0; t < rows[r].count; ++t) {
                const int node = rows[r].first + t;
                const Trivex& a = u[p][node];
                // t runs over the whole row, so a pair is visited from both sides and a middle
                // node is paired with itself.
                const Trivex& b = u[p][rows[r].first + rows[r].count - 1 - t];
                out.mode[0][p][node] = Trivex(0.5 * (a.x + b.x), 0.5 * (a.y - b.y), 0.5 * (a.z + b.z));
                out.mode[1][p][node] = Trivex(0.5 * (a.x - b.x), 0.5 * (a.y + b.y), 0.0);
                out.mode[2][p][node] = Trivex(0.0, 0.0, 0.5 * (a.z - b.z));
            }
    }
    return out;
}

/// A (plane, index) pair of a layer.
struct PlaneNode {
    int plane;
    int index;
};

/// The virtual-crack-extension set-up of a layer.
class VceLayer : public TemplateLayerGeometry {
public:
    VceLayer(const FemModel& model, const FemResults& results, int nc, int rings, ModelMaterials& materials)
        : TemplateLayerGeometry(model, results, false, nc, rings, materials)
    {
    }

    // Must be set before Rates: the stiffness, thermal strain and K conversion look the material
    // up by it.
    int materialId = -1;
    // Adds the thermal load term u · f to G; the reference temperature must then be set as well.
    bool thermal = false;
    // Scales the integration points by LayerWidthWeight.
    bool layerWidth = false;

    /// (G_I, G_II, G_III) and K of one result set.
    void Rates(const List<Trivex> (&displacements)[3], const List<double> (&temperatures)[3], Trivex& G, Trivex& K);
    /// K from G: the isotropic closed form signed by the opening d, refined on
    /// the energy matrix of the material's kind unless it is isotropic or all
    /// three start values are 0.
    Trivex KFromG(const Trivex& position, const Trivex& G, const Trivex& d, double temperature);

private:
    /// The stiffness derivative A (3n × 3n) and the thermal load derivative f
    /// (3n) of one element with nodal weights q; `face` the element ring's
    /// crack-plane face points.
    void StiffnessDerivative(int n, const Trivex* positions, const double* temperatures, const double* q,
                             const Trivex (&face)[8], std::vector<double>& A, std::vector<double>& f) const;
    /// The ratio of the layer's width at the front to its width at P's
    /// distance ahead, the width growing linearly from L0 to W2 at ring 2.
    double LayerWidthWeight(const Trivex& P, const Trivex (&face)[8]) const;
    /// Adds one element's energy release rates and mode coupling sums.
    void AddElement(int n, const PlaneNode* nodes, const double* q, const Trivex (&face)[8],
                    const ModeDisplacements& modes, const List<double> (&temperatures)[3], Trivex& G,
                    Trivex& coupling) const;

    // Divides the integration weights, which turns an energy change into a rate per unit of new
    // crack area; it must not be 0 when elements are added.
    double area_ = 0.0;
    double ringWidth_ = 0.0;    // W2
    double ringRadius_ = 0.0;   // r2
};

// With L0 = 2, W2 = 3 and r2 = 1, a point 0.5 ahead of the front gets 2 / (0.5 · 1 + 2) = 0.8.
// Behind the front rho is negative, and the same widening layer gives a weight above 1. If W2
// equals L0 the weight is 1 everywhere.
double VceLayer::LayerWidthWeight(const Trivex& P, const Trivex (&face)[8]) const
{
    const Trivex& t0 = Local()[0][0];
    const Trivex& t2 = Local()[2][0];
    const Trivex segment = t2 - t0;
    const double L0 = segment.Length();
    // P projected onto the front segment, so that rho measures only the distance away from the
    // front. The segment must have a length, since L0² divides here.
    const Trivex P0 = t0 + segment * ((P - t0).Dot(segment) / (L0 * L0));
    // The mean of the unit vectors along the face's two side edges, pointing away from the front;
    // normalizing the edges first keeps a longer one from dominating.
    const Trivex ahead = (((face[0] - face[1]).Normalized() + (face[3] - face[2]).Normalized()) * 0.5).Normalized();
    const double rho = (P - P0).Dot(ahead);
    return L0 / ((rho / ringRadius_) * (ringWidth_ - L0) + L0);
}

// Differentiates ∫ Bᵀ D B dV for a shift of the nodes by q along local x. The shift changes B,
// giving Bq, and the volume element, giving the factor ∂q/∂x. A and f are resized and cleared
// here, so the caller may pass empty vectors.
void VceLayer::StiffnessDerivative(int n, const Trivex* x, const double* temperatures, const double* q,
                                   const Trivex (&face)[8], std::vector<double>& A, std::vector<double>& f) const
{
    const ElemClass* solid = nullptr;
    const SurfElemClass* surface = nullptr;
    FemModel::ElemClassOf(n == 15 ? FemModel::ElemWedge15 : FemModel::ElemBrick20, solid, surface);
    // Every n other than 15 is taken as the 20-node brick, and the local arrays hold at most 20
    // nodes.
    const IntegrationRule& rule = *FindRule(n == 15 ? WedgeShape : BrickShape, n == 15 ? 28 : 27);
    const int columns = 3 * n;
    A.assign(static_cast<std::size_t>(columns) * columns, 0.0);
    f.assign(columns, 0.0);
    std::vector<double> B(6 * columns), Bq(6 * columns), DB(6 * columns), DBq(6 * columns);
    for (int p = 0; p < rule.count; ++p) {
        double N[20];
        Trivex dN[20], dNdx[20];
        solid->ShapeFunctions(rule.points[p], N);
        solid->ShapeDerivatives(rule.points[p], dN);
        FieldMatrix J, inverse;
        double determinant = 0.0;
        VolumeJacobian(dN, x, n, J, determinant, inverse);
        GlobalDerivatives(dN, inverse, n, dNdx);
        // The absolute determinant makes the result independent of whether the node order gives a
        // left- or right-handed element.
        double s = std::fabs(determinant) * rule.weights[p] / area_;
        if (layerWidth) {
            Trivex P;
            // The width weight needs the integration point's position, interpolated from the
            // nodes.
            for (int k = 0; k < n; ++k)
                P += x[k] * N[k];
            s *= LayerWidthWeight(P, face);
        }
        // The gradient of the shift. Where q is constant over an element gq vanishes, and so do Bq
        // and that point's share of A and f.
        const Trivex gq = ScalarGradient(q, dNdx, n);
        std::fill(B.begin(), B.end(), 0.0);
        std::fill(Bq.begin(), Bq.end(), 0.0);
        auto at = [columns](std::vector<double>& m, int row, int column) -> double& {
            return m[static_cast<std::size_t>(row) * columns + column];
        };
        for (int k = 0; k < n; ++k) {
            const Trivex& g = dNdx[k];
            const int cx = 3 * k, cy = 3 * k + 1, cz = 3 * k + 2;
            // Strain rows are xx, yy, zz, xy, yz, xz with engineering shears. The thermal strain
            // below has to follow the same order.
            at(B, 0, cx) = g.x; at(B, 3, cx) = g.y; at(B, 5, cx) = g.z;
            at(B, 1, cy) = g.y; at(B, 3, cy) = g.x; at(B, 4, cy) = g.z;
            at(B, 2, cz) = g.z; at(B, 4, cz) = g.y; at(B, 5, cz) = g.x;
            // The strain change of the advance: −∂u/∂x times the weight's gradient.
            const double a = g.x;
            at(Bq, 0, cx) = -gq.x * a; at(Bq, 3, cx) = -gq.y * a; at(Bq, 5, cx) = -gq.z * a;
            at(Bq, 1, cy) = -gq.y * a; at(Bq, 3, cy) = -gq.x * a; at(Bq, 4, cy) = -gq.z * a;
            at(Bq, 2, cz) = -gq.z * a; at(Bq, 4, cz) = -gq.y * a; at(Bq, 5, cz) = -gq.x * a;
        }
        double T = 0.0;
        for (int k = 0; k < n; ++k)
            T += N[k] * temperatures[k];
        // The stiffness is taken at the temperature of this integration point, so it can vary
        // within an element.
        const Matrix6x6 D = Materials().Stiffness(materialId, Origin(), T);
        // Forming D·B and D·Bq first keeps the sum over D out of the loop over A, which for a
        // brick has 60 × 60 = 3600 entries.
        for (int i = 0; i < 6; ++i)
            for (int c = 0; c < columns; ++c) {
                double db = 0.0, dbq = 0.0;
                for (int j = 0; j < 6; ++j) {
                    db += D[6 * i + j] * at(B, j, c);
                    dbq += D[6 * i + j] * at(Bq, j, c);
                }
                at(DB, i, c) = db;
                at(DBq, i, c) = dbq;
            }
        for (int r = 0; r < columns; ++r)
            for (int c = 0; c < columns; ++c) {
                double sum = 0.0;
                // The product rule: the first two terms change B on either side of D, the third
                // changes the volume. With a symmetric D the sum is symmetric in r and c, which
                // the mode coupling in AddElement relies on.
                for (int i = 0; i < 6; ++i)
                    sum += at(Bq, i, r) * at(DB, i, c) + at(B, i, r) * at(DBq, i, c) + gq.x * at(B, i, r) * at(DB, i, c);
                A[static_cast<std::size_t>(r) * columns + c] += s * sum;
            }
        if (!thermal)
            continue;
        const FullTensor e = Materials().ThermalStrain(materialId, Origin(), T - ReferenceTemperature(),
                                                       ReferenceTemperature());
        // Off-diagonal tensor terms are added in pairs to give engineering shears: a tensor shear
        // of 0.001 on both sides becomes 0.002.
        const double strain[6] = {e[0], e[4], e[8], e[1] + e[3], e[5] + e[7], e[2] + e[6]};
        double sigma[6] = {};
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                sigma[i] += D[6 * i + j] * strain[j];
        for (int c = 0; c < columns; ++c) {
            double sum = 0.0;
            // The same derivative for the thermal load ∫ Bᵀ σ dV: the volume change times B plus
            // the change of B itself.
            for (int i = 0; i < 6; ++i)
                sum += (gq.x * at(B, i, c) + at(Bq, i, c)) * sigma[i];
            f[c] += s * sum;
        }
    }
}

void VceLayer::AddElement(int n, const PlaneNode* nodes, const double* q, const Trivex (&face)[8],
                          const ModeDisplacements& modes, const List<double> (&temperatures)[3], Trivex& G,
                          Trivex& coupling) const
{
    Trivex x[20];
    double T[20];
    std::vector<double> u[3];
    for (int m = 0; m < 3; ++m)
        u[m].assign(3 * n, 0.0);
    // Gathers the element's nodes from the layer's planes. Displacements are stored as x, y, z per
    // node, matching the columns 3k, 3k + 1 and 3k + 2 of B.
    for (int k = 0; k < n; ++k) {
        const PlaneNode& node = nodes[k];
        x[k] = Local()[node.plane][node.index];
        T[k] = temperatures[node.plane][node.index];
        for (int m = 0; m < 3; ++m)
            for (int c = 0; c < 3; ++c)
                u[m][3 * k + c] = modes.mode[m][node.plane][node.index][c];
    }
    std::vector<double> A, f;
    StiffnessDerivative(n, x, T, q, face, A, f);
    const int columns = 3 * n;
    // uᵀ A v of two mode vectors.
    auto product = [&](const std::vector<double>& a, const std::vector<double>& b) {
        double sum = 0.0;
        for (int r = 0; r < columns; ++r) {
            double row = 0.0;
            for (int c = 0; c < columns; ++c)
                row += A[static_cast<std::size_t>(r) * columns + c] * b[c];
            sum += a[r] * row;
        }
        return sum;
    };
    for (int m = 0; m < 3; ++m) {
        // The energy release rate is minus the change of strain energy ½ uᵀ K u at fixed
        // displacements. It is added, because G collects all elements of the layer.
        G[m] += -0.5 * product(u[m], u[m]);
        if (!thermal)
            continue;
        for (int c = 0; c < columns; ++c)
            G[m] += u[m][c] * f[c];
    }
    // For a symmetric A, −½ (u0 + u1)ᵀ A (u0 + u1) contains the cross term −u0ᵀ A u1, hence no
    // factor ½ here. The components are the pairs I–II, II–III and III–I.
    coupling.x -= product(u[0], u[1]);
    coupling.y -= product(u[1], u[2]);
    coupling.z -= product(u[2], u[0]);
}

void VceLayer::Rates(const List<Trivex> (&displacements)[3], const List<double> (&temperatures)[3], Trivex& G,
                     Trivex& K)
{
    const int nc = Around();
    const int half = nc / 2;
    // AddElement only adds, so a reused G has to start from 0 for each result set.
    G = Trivex();
    List<Trivex> local[3];
    // The mirror split and the derivative along x hold only in the crack frame, so the
    // displacements are rotated before they are divided into modes.
    DisplacementsToLocal(displacements, local);
    const ModeDisplacements modes = DecomposeModes(nc, local);
    const List<Trivex>(&x)[3] = Local();
    // These three members must be set before the element loops, which read them in
    // StiffnessDerivative and LayerWidthWeight.
    area_ = ExtensionArea();
    // The distance between the corner planes at ring 2 straight ahead, and on the middle plane the
    // distance from the front to ring 2.
    ringWidth_ = (x[0][5 * nc + 4] - x[2][5 * nc + 4]).Length();
    ringRadius_ = (x[1][0] - x[1][3 * half + 2]).Length();

    // The crack-plane faces straight ahead of ring 1 and of ring 2.
    const PlaneNode wedgeFace[8] = {{0, 2 * nc + 2}, {0, 0}, {2, 0}, {2, 2 * nc + 2},
                                    {0, half + 1}, {1, 0}, {2, half + 1}, {1, half + 1}};
    const PlaneNode brickFace[8] = {{0, 5 * nc + 4}, {0, 2 * nc + 2}, {2, 2 * nc + 2}, {2, 5 * nc + 4},
                                    {0, 7 * half + 3}, {1, half + 1}, {2, 7 * half + 3}, {1, 3 * half + 2}};
    Trivex wedgePoints[8], brickPoints[8];
    for (int k = 0; k < 8; ++k) {
        wedgePoints[k] = x[wedgeFace[k].plane][wedgeFace[k].index];
        brickPoints[k] = x[brickFace[k].plane][brickFace[k].index];
    }

    Trivex coupling;
    // Only the wedges and the first ring of bricks contribute, the same region for which
    // DecomposeModes fills in displacements.
    for (int i = 0; i < nc; ++i) {
        PlaneNode nodes[15];
        for (int k = 0; k < 15; ++k)
            nodes[k] = {WedgeNodePlane(k), WedgeNodeIndex(i, k, nc)};
        AddElement(15, nodes, kLayerWedgePlateau, wedgePoints, modes, temperatures, G, coupling);
    }
    for (int j = 0; j < nc; ++j) {
        PlaneNode nodes[20];
        for (int k = 0; k < 20; ++k)
            nodes[k] = {BrickNodePlane(k), BrickNodeIndex(j, k, nc)};
        AddElement(20, nodes, kLayerBrickRamp, brickPoints, modes, temperatures, G, coupling);
    }
    // The cross terms are only printed; neither G nor K includes them.
    std::cout << coupling.x << ' ' << coupling.y << ' ' << coupling.z << '\n';

    // The relative displacement of the first row's two end nodes on the middle plane, a mirrored
    // pair on the two crack faces. It gives K the signs that G, being quadratic in displacement,
    // cannot.
    const Trivex d = local[1][1] - local[1][nc + 1];
    K = KFromG(Planes()[1][0], G, d, temperatures[1][0]);
}

Trivex VceLayer::KFromG(const Trivex& position, const Trivex& G, const Trivex& d, double temperature)
{
    FlawIntegral integral(Model(), Materials(), ReferenceTemperature());
    // The integral receives the coordinates of Planes(), not the crack-frame ones of Local() that
    // the element sums use.
    integral.SetFrontSegment(Planes()[0][0], Planes()[2][0], position);
    integral.SetupOrientedMaterial(materialId, temperature, Axes());
    // The kind is read after the oriented material has been set up and stored in the layer, then
    // decides between the isotropic and the general conversion.
    SetMaterialKind(integral.Kind());
    return integral.KFromEnergyRelease(G, integral.Kind() == IsotropicKind, materialId, temperature, d, 1e-7, true);
}

/// One virtual-crack-extension point of a layer over every result set of the map.
void ComputeLayerVce(const LayerPlanes& planes, int nc, int rings, const FemModel& model, const FemResults& results,
                     ModelMaterials& materials, const SifCompParams& params, LoadStepMap& map,
                     List<FrontPoint>& points)
{
    List<double> temperatures[3];
    List<Trivex> displacements[3];
    // The buffers get one entry per node before reading, and are reused for all result sets.
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < planes.ids[p].Count(); ++i) {
            temperatures[p].Append(params.refTemperature);
            displacements[p].Append(Trivex());
        }
    VceLayer layer(model, results, nc, rings, materials);
    layer.SetUp(planes);
    // The material comes from an element at the middle front node and is used for the whole layer.
    layer.materialId = FirstElementSection(model, planes.ids[1][0]);
    points.AppendDefault();
    // The reference stays usable because nothing is appended to points in the loop below.
    FrontPoint& point = points[-1];
    for (const UPair<int>& at : map.ResultSets()) {
        const ResultsId set{at.first, at.second};
        // A set that cannot be read still appends an entry, so the point's entries stay in step
        // with the map.
        if (!ReadLayerSet(planes, model, results, set, params.thermalTerms, displacements, temperatures)) {
            AppendNoValueSet(point);
        } else {
            SetPointFrame(point, layer);
            // In this driver pressureTermsRunTime switches the layer-width weighting and adds no
            // load term.
            layer.layerWidth = params.pressureTermsRunTime;
            layer.thermal = params.thermalTerms;
            // Must precede Rates, which measures thermal strains from this temperature.
            if (params.thermalTerms)
                layer.SetReferenceTemperature(params.refTemperature);
            Trivex G, K;
            layer.Rates(displacements, temperatures, G, K);
            AppendLayerSet(point, G, K, params.thermalTerms, temperatures[1][0]);
        }
        point.NodeId = planes.ids[1][0];
    }
    SetLayerPointFlags(point);
}

} // namespace

int ComputeFrontVce(const FemModel& model, const FemResults& results, const TemplateNodesFront& front,
                    const SifCompParams& params, CrackGrowthData& growth, int frontIndex, int loadStep, bool check)
{
    ModelMaterials materials(model);
    LoadStepMap& map = growth.EnsureLoadStepMap(-1);
    // Nothing is computed unless the check returns SifStored; its other codes go straight to the
    // caller.
    const int code = CheckFullTemplateFront(model, results, front, loadStep, check, map);
    if (code != SifStored)
        return code;
    // num_circ counts the lines around the front and nc the elements between them, so 9 lines give
    // 8 elements.
    const int nc = front.num_circ - 1;
    const int rings = front.num_rings;
    // The callback captures locals by reference and must therefore be finished before this
    // function returns. All layers share one ModelMaterials and one map.
    return RunLayerDriver(model, front, growth, frontIndex, 2, [&](const LayerPlanes& planes, List<FrontPoint>& points) {
        ComputeLayerVce(planes, nc, rings, model, results, materials, params, map, points);
    });
}

} // namespace ZTools
