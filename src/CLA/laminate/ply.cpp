#include "CLA/laminate/laminate.hpp"
#include "CLA/laminate/plyPosition.hpp"
#include "COMMON/util/err.hpp"

namespace dravik {
namespace cla {

laminate::ply::ply() try : matId(0) {
}
DRAVIK_TRACE("laminate::ply::ply")

laminate::ply::ply(const idfier& MatId, float Thickness, float Angle, float Ilss) try
    : matId(MatId), thickness(Thickness), angle(Angle), ilss(Ilss) {
}
DRAVIK_TRACE("laminate::ply::ply")

laminate::ply::ply(const idfier& PlyId, const idfier& MatId, float Thickness, float Angle,
                   float Ilss) try
    : plyId(PlyId), matId(MatId), thickness(Thickness), angle(Angle), ilss(Ilss) {
}
DRAVIK_TRACE("laminate::ply::ply")

laminate::ply::ply(const ply& in) try
    : plyId(in.plyId),
      matId(in.matId),
      thickness(in.thickness),
      angle(in.angle),
      ilss(in.ilss),
      zInf(in.zInf),
      zMid(in.zMid),
      zSup(in.zSup),
      sigQMatInf(in.sigQMatInf),
      sigQMatMid(in.sigQMatMid),
      sigQMatSup(in.sigQMatSup),
      doneInf(in.doneInf),
      TdefinedInf(in.TdefinedInf),
      TInf(in.TInf),
      deltaTInf(in.deltaTInf),
      HdefinedInf(in.HdefinedInf),
      HInf(in.HInf),
      deltaHInf(in.deltaHInf),
      epsilonInf(in.epsilonInf),
      sigmaInf(in.sigmaInf),
      epsilonEqInf(in.epsilonEqInf),
      doneMid(in.doneMid),
      TdefinedMid(in.TdefinedMid),
      TMid(in.TMid),
      deltaTMid(in.deltaTMid),
      HdefinedMid(in.HdefinedMid),
      HMid(in.HMid),
      deltaHMid(in.deltaHMid),
      epsilonMid(in.epsilonMid),
      sigmaMid(in.sigmaMid),
      epsilonEqMid(in.epsilonEqMid),
      doneSup(in.doneSup),
      TdefinedSup(in.TdefinedSup),
      TSup(in.TSup),
      deltaTSup(in.deltaTSup),
      HdefinedSup(in.HdefinedSup),
      HSup(in.HSup),
      deltaHSup(in.deltaHSup),
      epsilonSup(in.epsilonSup),
      sigmaSup(in.sigmaSup),
      epsilonEqSup(in.epsilonEqSup) {
}
DRAVIK_TRACE("laminate::ply::ply")

laminate::ply& laminate::ply::operator=(const ply& in) {
    try {
        if (&in == this) return *this;
        plyId = in.plyId;
        matId = in.matId;
        thickness = in.thickness;
        angle = in.angle;
        ilss = in.ilss;
        zInf = in.zInf;
        zMid = in.zMid;
        zSup = in.zSup;
        sigQMatInf = in.sigQMatInf;
        sigQMatMid = in.sigQMatMid;
        sigQMatSup = in.sigQMatSup;
        doneInf = in.doneInf;
        TdefinedInf = in.TdefinedInf;
        TInf = in.TInf;
        deltaTInf = in.deltaTInf;
        HdefinedInf = in.HdefinedInf;
        HInf = in.HInf;
        deltaHInf = in.deltaHInf;
        epsilonInf = in.epsilonInf;
        sigmaInf = in.sigmaInf;
        epsilonEqInf = in.epsilonEqInf;
        doneMid = in.doneMid;
        TdefinedMid = in.TdefinedMid;
        TMid = in.TMid;
        deltaTMid = in.deltaTMid;
        HdefinedMid = in.HdefinedMid;
        HMid = in.HMid;
        deltaHMid = in.deltaHMid;
        epsilonMid = in.epsilonMid;
        sigmaMid = in.sigmaMid;
        epsilonEqMid = in.epsilonEqMid;
        doneSup = in.doneSup;
        TdefinedSup = in.TdefinedSup;
        TSup = in.TSup;
        deltaTSup = in.deltaTSup;
        HdefinedSup = in.HdefinedSup;
        HSup = in.HSup;
        deltaHSup = in.deltaHSup;
        epsilonSup = in.epsilonSup;
        sigmaSup = in.sigmaSup;
        epsilonEqSup = in.epsilonEqSup;
    }
    DRAVIK_TRACE("laminate::ply::operator=(const laminate::ply &in)")
    return *this;
}

typedef laminate::ply ply;

const plyPosition plyPositions[3] = {
    {"Inf", 101, &ply::doneInf, &ply::TdefinedInf, &ply::TInf, &ply::deltaTInf, &ply::HdefinedInf,
     &ply::HInf, &ply::deltaHInf, &ply::epsilonInf, &ply::sigmaInf, &ply::epsilonEqInf,
     &ply::sigQMatInf, &ply::zInf},
    {"Mid", 102, &ply::doneMid, &ply::TdefinedMid, &ply::TMid, &ply::deltaTMid, &ply::HdefinedMid,
     &ply::HMid, &ply::deltaHMid, &ply::epsilonMid, &ply::sigmaMid, &ply::epsilonEqMid,
     &ply::sigQMatMid, &ply::zMid},
    {"Sup", 103, &ply::doneSup, &ply::TdefinedSup, &ply::TSup, &ply::deltaTSup, &ply::HdefinedSup,
     &ply::HSup, &ply::deltaHSup, &ply::epsilonSup, &ply::sigmaSup, &ply::epsilonEqSup,
     &ply::sigQMatSup, &ply::zSup}};

} // namespace cla
} // namespace dravik
