# Small laminate objects shared by the tests of the laminate classes.
require "Pelomarix"

module ClaFixtures
  MODULI = { "E1" => 130.0e9, "E2" => 9.0e9, "E3" => 9.0e9, "nu12" => 0.3, "nu23" => 0.4,
             "nu31" => 0.02, "G12" => 5.0e9, "G23" => 3.0e9, "G31" => 5.0e9 }.freeze

  # The single-precision value of a Float, as the library stores it.
  def f32(x)
    [x].pack("f").unpack1("f")
  end

  # Whether the laminate's properties are calculated: its getters answer.
  def calculated?(lam)
    lam.get_ABBD
    true
  rescue Exception
    false
  end

  def orthotropic(id)
    m = Pelomarix::ClaMat.new
    m.Id = id
    m.Type = "orthotropic"
    m.fillModuli(MODULI)
    m
  end

  # A database holding the material "T300" and the cross-ply laminate 1 made
  # of it (computed when read).
  def cross_ply_db
    db = Pelomarix::ClaDb.new
    lines = ["version=1;2;0"] + orthotropic("T300").getNeutralLines +
            ["BEGIN Laminate", "   ID=[1]",
             "   ply=[1];[\"T300\"];1.250000e-004;0.000000e+000;0.000000e+000",
             "   ply=[2];[\"T300\"];1.250000e-004;9.000000e+001;0.000000e+000",
             "END Laminate"]
    db.initWithNeutralLines(lines)
    db
  end
end
