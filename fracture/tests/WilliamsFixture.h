#pragma once
#include "femodel/FemResults.h"
#include "fracture/fields/CrackTipFields.h"
#include "fracture/fields/AnisoCTFields.h"
#include "fracture/fields/IsoBiMatCTFields.h"
#include "fracture/integrals/FractureParams.h"
#include "fracture/iterators/TemplateIterators.h"
#include "fracture/tests/TemplateFixture.h"
#include "mesher/frontend/TemplateParams.h"
#include "transforms/ModelMaterials.h"

#include <cmath>
#include <memory>

namespace TemplateTest {

/// One result set's analytic field: the near-tip field of K, a uniform
/// T-stress σxx = T (plane strain), a rigid translation (local axes) and a
/// uniform σyy = p, which a pressure p on the crack faces holds in balance.
struct WilliamsLoad {
    Trivex K;
    double T = 0.0;
    Trivex translation;
    double pressure = 0.0;
    /// Temperature rise per unit local x above the reference temperature: a
    /// stress-free thermal expansion (with the fixture's expansion coefficient).
    double thermalGradient = 0.0;
    /// A uniform temperature rise above the reference temperature: a
    /// stress-free uniform expansion.
    double thermalRise = 0.0;
};

/// A straight-front wedge template whose nodes carry the plane-strain
/// Williams displacements of an isotropic material (E, ν) for every load, as
/// the results of load step 1, 2, ... (sub-step 0). Ring 0 has quarter-point
/// nodes; the front runs along local z, so the exact J and K are the same at
/// every front point.
struct WilliamsTemplate {
    SyntheticTemplate t;
    ZTools::FemResults results;
    ZTools::TemplateParams templateParams;
    ZTools::List<ZTools::FractureParams::LoadStepData> entries;
    double E = 200000.0;
    double nu = 0.3;
    double alpha = 1e-5;
    double referenceTemperature = 20.0;
    /// The field of an interface crack or of an anisotropic material, when the
    /// loads do not carry the isotropic one.
    std::unique_ptr<ZTools::CrackTipFields> customField;

    WilliamsTemplate(int around, int rings, int layers, bool symmetric, const std::vector<WilliamsLoad>& loads,
                     bool quarterPoints = true, double spacing = 0.5)
        : t(around, rings, layers, false, symmetric, false, quarterPoints, spacing)
    {
        ZTools::Fem::MatProps& steel = t.model.materials.Get(t.model.sections.Get(1).matId);
        steel.SetValue(ZTools::Fem::MatProps::ElasticModulus, 0, E, 0.0);
        steel.SetValue(ZTools::Fem::MatProps::MajorPoisson, 0, nu, 0.0);
        steel.SetValue(ZTools::Fem::MatProps::ThermalExpansion, 0, alpha, 0.0);
        templateParams.TemplateType = ZTools::TemplateParams::CrackTemplate;
        templateParams.FrontElemType = ZTools::TemplateParams::WedgeFront;
        templateParams.UseQrtrPoints = quarterPoints;
        for (int k = 0; k <= layers; ++k) {
            t.front.front_nodes.Append(t.cornerPlanes[k][0]);
            if (k < layers)
                t.front.front_nodes.Append(t.midPlanes[k][0]);
        }
        for (std::size_t step = 0; step < loads.size(); ++step) {
            t.model.AddLoadStep();
            AddLoad(static_cast<int>(step) + 1, loads[step]);
        }
    }

    /// Makes the elements below the crack plane section 2 of a second
    /// isotropic material: the crack lies on an interface, and loads added
    /// from now on carry the interface field of their K.
    void MakeInterface(double lowerE, double lowerNu)
    {
        ZTools::Fem::MatProps& lower = t.model.AddMatProps("aluminium");
        lower.SetValue(ZTools::Fem::MatProps::ElasticModulus, 0, lowerE, 0.0);
        lower.SetValue(ZTools::Fem::MatProps::MajorPoisson, 0, lowerNu, 0.0);
        t.model.AddSection(2).matId = lower.id;
        for (auto entry : t.model.elems) {
            double y = 0.0;
            for (int id : entry.value.nodes)
                y += t.localPositions[id - 1].y;
            if (y < 0.0)
                entry.value.propId = 2;
        }
        customField = std::make_unique<ZTools::IsoBiMatCTFields>(E, lowerE, nu, lowerNu);
    }

    /// Makes the material orthotropic in the model axes (moduli E_i, ratios
    /// ν_12, ν_13, ν_23, shear moduli G_12, G_23, G_13): loads added from now on
    /// carry the near-tip field of its compliance in the template's axes.
    void MakeOrthotropic(const double (&moduli)[3], const double (&ratios)[3], const double (&shear)[3])
    {
        ZTools::Fem::MatProps& steel = t.model.materials.Get(t.model.sections.Get(1).matId);
        for (int i = 0; i < 3; ++i) {
            steel.SetValue(ZTools::Fem::MatProps::ElasticModulus, i, moduli[i], 0.0);
            steel.SetValue(ZTools::Fem::MatProps::MajorPoisson, i, ratios[i], 0.0);
            steel.SetValue(ZTools::Fem::MatProps::ShearModulus, i, shear[i], 0.0);
        }
        ZTools::ModelMaterials materials(t.model);
        ZTools::FullTensor orientation;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                orientation[3 * i + j] = t.axes[i][j];
        materials.SetOrientation(orientation);
        customField = std::make_unique<ZTools::AnisoCTFields>(materials.Compliance(1, Trivex(), 0.0));
    }

    /// The local displacement of the load at a local position.
    Trivex LocalDisplacement(const WilliamsLoad& load, const Trivex& local) const
    {
        const ZTools::IsotropicCTFields isotropic(E, nu);
        const ZTools::CrackTipFields& fields = customField ? *customField
                                                           : static_cast<const ZTools::CrackTipFields&>(isotropic);
        ZTools::FieldMatrix u;
        fields.DisplacementAt(std::hypot(local.x, local.y), std::atan2(local.y, local.x), u);
        Trivex d = load.translation;
        for (int i = 0; i < 3; ++i)
            d[i] += u[3 * i] * load.K.x + u[3 * i + 1] * load.K.y + u[3 * i + 2] * load.K.z;
        d.x += (1.0 - nu * nu) / E * load.T * local.x;
        d.y += -nu * (1.0 + nu) / E * load.T * local.y;
        d.x += -nu * (1.0 + nu) / E * load.pressure * local.x;
        d.y += (1.0 - nu * nu) / E * load.pressure * local.y;
        // ε = α a x in every direction without shear: compatible, stress free.
        const double a = alpha * load.thermalGradient;
        d += Trivex(0.5 * (local.x * local.x - local.y * local.y - local.z * local.z), local.x * local.y,
                    local.x * local.z) * a;
        d += local * (alpha * load.thermalRise);
        return d;
    }

    void AddLoad(int step, const WilliamsLoad& load) { AddLoad(ZTools::ResultsId{step, 0}, load); }

    /// The load as the results of one result set, with its entry.
    void AddLoad(const ZTools::ResultsId& set, const WilliamsLoad& load)
    {
        for (std::size_t index = 0; index < t.localPositions.size(); ++index) {
            const Trivex d = LocalDisplacement(load, t.localPositions[index]);
            const Trivex global = t.axes[0] * d.x + t.axes[1] * d.y + t.axes[2] * d.z;
            results.AddValue(static_cast<int>(index) + 1, 0, ZTools::FemResults::Displacement, global,
                             set);
            if (load.thermalGradient != 0.0 || load.thermalRise != 0.0)
                results.AddValue(static_cast<int>(index) + 1, 0, ZTools::FemResults::Temperature,
                                 referenceTemperature + load.thermalGradient * t.localPositions[index].x
                                     + load.thermalRise,
                                 set);
        }
        // The padding id of the node list is a template node too.
        results.AddValue(999999, 0, ZTools::FemResults::Displacement, Trivex(), set);
        if (load.thermalGradient != 0.0 || load.thermalRise != 0.0) {
            results.AddValue(999999, 0, ZTools::FemResults::Temperature, referenceTemperature, set);
            results.AddType(ZTools::FemResults::Temperature, 0);
        }
        entries.AppendDefault();
        entries[-1].loadStep = set.step;
        entries[-1].subStep = set.subStep;
    }

    /// A face pressure on every crack-face element of the template in load
    /// step `step`: crack-face records of the model and one pressure condition.
    void AddCrackFacePressure(int step, double pressure)
    {
        const ZTools::Dict<int, ZTools::ColTensor> noTensors;
        std::unique_ptr<ZTools::LayerIterator> layers = ZTools::MakeTemplateIterator(
            true, templateParams, t.front, t.model, results, entries, noTensors, t.symmetric ? 64 : 0, true);
        ZTools::FemModel::BoundCond& condition = t.model.MakeBcName(28, ZTools::Fem::BoundCond::FaceTarget, 0);
        for (layers->First(); layers->More(); layers->Next()) {
            std::unique_ptr<ZTools::RingIterator> ring = layers->MakeRingIterator();
            for (ring->First(); ring->More(); ring->Next()) {
                std::unique_ptr<ZTools::SurfaceIterator> faces = ring->MakeSurfaceIterator();
                for (faces->First(); faces->More(); faces->Next()) {
                    ZTools::Fem::CrackFace face;
                    face.nodes = faces->NodeIds();
                    face.elemId = t.model.ElementWithNodes(face.nodes);
                    const int code = face.elemId * 10;
                    for (int id : face.nodes) {
                        if (!t.model.crackFacesOfNode.Contains(id))
                            t.model.crackFacesOfNode.Set(id, std::make_unique<ZTools::List<int>>());
                        t.model.crackFacesOfNode.Get(id)->Append(code);
                    }
                    t.model.crackFaces.Set(code, face);
                    condition.memberValues.Set(code, ZTools::List<double>{pressure});
                }
            }
        }
        t.model.loadSteps[step].bcIds.Append(condition.id);
        t.model.loadSteps[step].factors.Append(1.0);
    }

    /// J of the plane-strain field of K.
    double ExactJ(const Trivex& K) const
    {
        return (1.0 - nu * nu) * (K.x * K.x + K.y * K.y) / E + (1.0 + nu) * K.z * K.z / E;
    }
};

} // namespace TemplateTest
