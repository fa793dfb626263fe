require "docs_claims"

# docs/criteria.md: the formula of every ply failure criterion, the
# allowables it reads and the rule of its reserve factor. Each row evaluates
# a criterion through calcFiniteElementCriteria on two ply states, as the
# page's last section shows, and compares what the library gives with the
# values computed here from the formulas of the page.
class DocsClaimsCriteriaTest < Minitest::Test
  include DocsClaims

  # Every allowable a criterion reads, in one unit system. The strain
  # allowables are of the size of the states' values: the strains of a state
  # are its stress values (shears doubled).
  A = { "st" => 400.0, "s1t" => 1500.0, "s1c" => 1200.0, "s2t" => 50.0, "s2c" => 250.0, "s3t" => 40.0,
        "s3c" => 200.0, "s12" => 70.0, "s23" => 30.0, "s31" => 60.0, "e1t" => 1000.0, "e1c" => 800.0,
        "e2t" => 100.0, "e2c" => 300.0, "e3t" => 50.0, "e3c" => 150.0, "g12" => 200.0, "g23" => 90.0,
        "g31" => 120.0, "F12" => -2.0e-6, "F23" => -1.0e-5, "F31" => -3.0e-6 }.freeze
  # The interlaminar shear allowable of the ply.
  ILSS = 45.0
  FOS = 1.5

  # A state loaded in tension and one in compression, stresses in ply axes.
  STATES = [
    { s11: 300.0, s22: 20.0, s33: 10.0, s23: 15.0, s31: 12.0, s12: 25.0 },
    { s11: -400.0, s22: -60.0, s33: -30.0, s23: -8.0, s31: 20.0, s12: -35.0 }
  ].freeze

  # A database of the material "M" with the allowables given, and a laminate
  # of one ply of it, identifier 1, at 0 degrees.
  def self.one_ply(allowables)
    db = ClaDb.new
    mat = ClaMat.new
    mat.Id = "M"
    mat.Type = "orthotropic"
    mat.fillModuli({ "E1" => 130000.0, "E2" => 9000.0, "nu12" => 0.3, "G12" => 5000.0, "G23" => 3000.0,
                     "G31" => 5000.0 })
    mat.fillAllowables(allowables)
    db.insertMaterial(mat)
    lam = ClaLam.new
    lam.Id = "L"
    lam.addPly(1, "M", 0.125, 0.0, ILSS)
    [db, lam]
  end

  # The value of the kind ("FI", "RF" or "EQ") of the criterion at the bottom
  # of the ply, in the state s.
  def self.value_of(criterion, kind, s, fos: FOS, allowables: A)
    db, lam = one_ply(allowables)
    r = Result.new
    r.TensorOrder = 2
    r.Format = 1
    r.insert([1, "NONE", 1, 101], [0, s[:s11], s[:s22], s[:s33], s[:s12], s[:s23], s[:s31]])
    lam.calcFiniteElementCriteria(db, r, fos, [["x", criterion, kind, false, true]])["x"].getData.first[5]
  end

  # FI and RF (and EQ) of the criterion in each state, as the library gives them.
  def self.evaluated(criterion, eq: false)
    STATES.flat_map { |s| (eq ? %w[FI RF EQ] : %w[FI RF]).map { |kind| value_of(criterion, kind, s) } }
  end

  # The same from the formulas: fi, rf and eq give the values of a state.
  def self.by_hand(fi, rf, eq = nil)
    STATES.flat_map { |s| [fi.call(s), rf.call(s)] + (eq ? [eq.call(s)] : []) }
  end

  # The values agree with those of the formulas to the precision of the
  # library's single-precision arithmetic.
  def self.agrees_with(expected)
    gives { |v| v.size == expected.size && v.zip(expected).all? { |x, y| x == y || (x - y).abs <= 2e-5 * [x.abs, y.abs].max } }
  end

  # The notation of the page.
  def self.pick(x, tension, compression)
    x > 0 ? A[tension] : A[compression]
  end

  def self.ratio(x, tension, compression)
    x > 0 ? x / A[tension] : -x / A[compression]
  end

  def self.strains(s)
    { e11: s[:s11], e22: s[:s22], e33: s[:s33], g12: 2 * s[:s12], g23: 2 * s[:s23], g31: 2 * s[:s31] }
  end

  # The reserve factor rules.
  def self.linear(fi, fos = FOS)
    1.0 / (fi * fos)
  end

  def self.square_root(fi)
    fi > 0 ? 1.0 / (Math.sqrt(fi) * FOS) : 1.0e20
  end

  def self.load_factor(a, b, fos = FOS)
    x = a.zero? ? (b > 0 ? 1.0 / b : Float::INFINITY) : (Math.sqrt([b * b + 4 * a, 0.0].max) - b) / (2 * a)
    x / fos
  end

  # The rows of the criteria whose index comes from the reserve factor at
  # FoS 1: FI = 1/RF(1), RF = RF(FoS).
  def self.from_reserve(rf)
    [->(s) { 1.0 / rf.call(s, 1.0) }, ->(s) { rf.call(s, FOS) }]
  end

  # The formulas of the page.
  def self.tresca(s)
    c = (s[:s11] + s[:s22]) / 2
    r = Math.sqrt(((s[:s11] - s[:s22]) / 2)**2 + s[:s12]**2)
    [(c + r).abs / 2, (c - r).abs / 2, r].max # r = |p1 - p2|/2
  end

  def self.mises_2d(s)
    Math.sqrt(s[:s11]**2 + s[:s22]**2 - s[:s11] * s[:s22] + 3 * s[:s12]**2)
  end

  def self.mises_3d(s)
    Math.sqrt(s[:s11]**2 + s[:s22]**2 + s[:s33]**2 - s[:s11] * s[:s22] - s[:s22] * s[:s33] - s[:s33] * s[:s11] +
              3 * (s[:s12]**2 + s[:s23]**2 + s[:s31]**2))
  end

  def self.max_strain(s, solid)
    e = strains(s)
    r = [ratio(e[:e11], "e1t", "e1c"), ratio(e[:e22], "e2t", "e2c"), e[:g12].abs / A["g12"]]
    r += [ratio(e[:e33], "e3t", "e3c"), e[:g23].abs / A["g23"], e[:g31].abs / A["g31"]] if solid
    r.max
  end

  def self.max_stress(s, solid)
    r = [ratio(s[:s11], "s1t", "s1c"), ratio(s[:s22], "s2t", "s2c"), s[:s12].abs / A["s12"]]
    r += [ratio(s[:s33], "s3t", "s3c"), s[:s23].abs / A["s23"], s[:s31].abs / A["s31"]] if solid
    r.max
  end

  def self.tsai_hill(s, variant = nil)
    x1 = variant == :b ? A["s1t"] : pick(s[:s11], "s1t", "s1c")
    x2 = variant == :b ? A["s2t"] : pick(s[:s22], "s2t", "s2c")
    w = variant == :c ? pick(s[:s11] * s[:s22], "s1t", "s1c") : x1
    s[:s11]**2 / x1**2 - s[:s11] * s[:s22] / w**2 + s[:s22]**2 / x2**2 + s[:s12]**2 / A["s12"]**2
  end

  def self.tsai_hill_3d(s, tension_only)
    x1, x2, x3 = [[:s11, "s1"], [:s22, "s2"], [:s33, "s3"]].map do |c, a|
      tension_only ? A["#{a}t"] : pick(s[c], "#{a}t", "#{a}c")
    end
    i1, i2, i3 = [x1, x2, x3].map { |x| 1.0 / x**2 }
    s[:s11]**2 * i1 + s[:s22]**2 * i2 + s[:s33]**2 * i3 + s[:s12]**2 / A["s12"]**2 + s[:s23]**2 / A["s23"]**2 +
      s[:s31]**2 / A["s31"]**2 - s[:s11] * s[:s22] * (i1 + i2 - i3) - s[:s22] * s[:s33] * (i2 + i3 - i1) -
      s[:s33] * s[:s11] * (i3 + i1 - i2)
  end

  # [a, b] of Tsai-Wu (plane or solid) and of Hoffman.
  def self.tsai_wu(s, solid = false, f = A)
    f1, f2, f3 = %w[1 2 3].map { |d| 1.0 / f["s#{d}t"] - 1.0 / f["s#{d}c"] }
    a = s[:s11]**2 / (f["s1t"] * f["s1c"]) + s[:s22]**2 / (f["s2t"] * f["s2c"]) + s[:s12]**2 / f["s12"]**2 +
        2 * f.fetch("F12", 0.0) * s[:s11] * s[:s22]
    b = f1 * s[:s11] + f2 * s[:s22]
    return [a, b] unless solid

    [a + s[:s33]**2 / (f["s3t"] * f["s3c"]) + s[:s23]**2 / f["s23"]**2 + s[:s31]**2 / f["s31"]**2 +
       2 * f["F23"] * s[:s22] * s[:s33] + 2 * f["F31"] * s[:s33] * s[:s11], b + f3 * s[:s33]]
  end

  def self.hoffman(s)
    a = s[:s11]**2 / (A["s1t"] * A["s1c"]) + s[:s22]**2 / (A["s2t"] * A["s2c"]) + s[:s12]**2 / A["s12"]**2 -
        s[:s11] * s[:s22] / (A["s1t"] * A["s1c"])
    [a, (1.0 / A["s1t"] - 1.0 / A["s1c"]) * s[:s11] + (1.0 / A["s2t"] - 1.0 / A["s2c"]) * s[:s22]]
  end

  def self.puck(s)
    [s[:s11].abs / pick(s[:s11], "s1t", "s1c"),
     Math.sqrt(s[:s22]**2 / pick(s[:s22], "s2t", "s2c")**2 + s[:s12]**2 / A["s12"]**2)].max
  end

  def self.puck_rf(s, fos, fibre_in_matrix)
    fibre = 1.0 / (s[:s11].abs / pick(s[:s11], "s1t", "s1c") * fos)
    a = s[:s12]**2 / A["s12"]**2 + s[:s22]**2 / (A["s2t"] * A["s2c"])
    a += s[:s11]**2 / (4 * A["s1t"]**2) if fibre_in_matrix
    [fibre, load_factor(a, s[:s22] * (1.0 / A["s2t"] - 1.0 / A["s2c"]), fos)].min
  end

  def self.hashin_b(s, fos, shear = s[:s12]**2)
    return 1.0 / (Math.sqrt(s[:s11]**2 / A["s1t"]**2 + shear / A["s12"]**2) * fos) if s[:s11] > 0

    1.0 / (-s[:s11] / A["s1c"] * fos)
  end

  def self.hashin_c(s, fos)
    return 1.0 / (Math.sqrt(s[:s22]**2 / A["s2t"]**2 + s[:s12]**2 / A["s12"]**2) * fos) if s[:s22] > 0

    a = s[:s12]**2 / A["s12"]**2 + s[:s22]**2 / (4 * A["s12"]**2)
    load_factor(a, s[:s22] / A["s2c"] * (A["s2c"]**2 / (4 * A["s12"]**2) - 1), fos)
  end

  def self.hashin_3d_c(s, fos)
    sum = s[:s22] + s[:s33]
    t = (s[:s23]**2 - s[:s22] * s[:s33]) / A["s23"]**2
    shear = (s[:s12]**2 + s[:s31]**2) / A["s12"]**2
    if sum > 0
      radicand = sum**2 / A["s2t"]**2 + t + shear
      return radicand > 0 ? 1.0 / (Math.sqrt(radicand) * fos) : 1.0e20
    end
    load_factor(sum**2 / (4 * A["s23"]**2) + shear + t, sum / A["s2c"] * (A["s2c"]**2 / (4 * A["s23"]**2) - 1), fos)
  end

  def self.out_of_plane(s)
    Math.sqrt(s[:s23]**2 + s[:s31]**2)
  end

  def self.comb_strain(s)
    e = strains(s)
    shear = e[:g12]**2 / A["g12"]**2
    [Math.sqrt(e[:e11]**2 / pick(e[:e11], "e1t", "e1c")**2 + shear),
     Math.sqrt(e[:e22]**2 / pick(e[:e22], "e2t", "e2c")**2 + shear)].max
  end

  def self.yamada_sun(s, direction = 1)
    c = direction == 1 ? :s11 : :s22
    s[c]**2 / pick(s[c], "s#{direction}t", "s#{direction}c")**2 + s[:s12]**2 / A["s12"]**2
  end

  # A row of a criterion whose FI has a formula and whose RF follows a rule.
  def self.row(statement, criterion, fi, rule, eq: nil)
    rf = rule == :linear ? ->(s) { linear(fi.call(s)) } : ->(s) { square_root(fi.call(s)) }
    [statement, ->(_) { evaluated(criterion, eq: !eq.nil?) }, agrees_with(by_hand(fi, rf, eq))]
  end

  # A row of a criterion of the load factor rule.
  def self.polynomial_row(statement, criterion, terms)
    [statement, ->(_) { evaluated(criterion) },
     agrees_with(by_hand(->(s) { terms.call(s).sum }, ->(s) { load_factor(*terms.call(s)) }))]
  end

  # A row of a criterion whose FI is 1/RF at FoS 1.
  def self.reserve_row(statement, criterion, rf)
    [statement, ->(_) { evaluated(criterion) }, agrees_with(by_hand(*from_reserve(rf)))]
  end

  ALL = %w[Tresca2D VonMises2D VonMises3D MaxStrain MaxStrain3D MaxStress MaxStress3D TsaiHill TsaiHill_b TsaiHill_c
           TsaiHill3D TsaiHill3D_b TsaiWu TsaiWu3D Hoffman Puck Puck_b Puck_c Hashin Hashin_b Hashin_c Hashin3D
           Hashin3D_b Hashin3D_c Honey3D HoneyShear HoneyShear_b Ilss CombStrain2D YamadaSun YamadaSun_b].freeze
  UNLOADED = { s11: 0.0, s22: 0.0, s33: 0.0, s23: 0.0, s31: 0.0, s12: 0.0 }.freeze
  UNIAXIAL = { s11: 100.0, s22: 0.0, s33: 0.0, s23: 0.0, s31: 0.0, s12: 0.0 }.freeze

  ROWS = [
    row("Tresca2D: FI = 2 EQ/[st], EQ the largest shear stress of the plane state", "Tresca2D",
        ->(s) { 2 * tresca(s) / A["st"] }, :linear, eq: ->(s) { tresca(s) }),
    row("VonMises2D: FI = EQ/[st], EQ the plane von Mises stress", "VonMises2D",
        ->(s) { mises_2d(s) / A["st"] }, :linear, eq: ->(s) { mises_2d(s) }),
    row("VonMises3D: FI = EQ/[st], EQ the von Mises stress", "VonMises3D",
        ->(s) { mises_3d(s) / A["st"] }, :linear, eq: ->(s) { mises_3d(s) }),
    row("MaxStrain: the largest strain ratio of 11, 22 and 12", "MaxStrain", ->(s) { max_strain(s, false) }, :linear),
    row("MaxStrain3D: the largest strain ratio of the six", "MaxStrain3D", ->(s) { max_strain(s, true) }, :linear),
    row("MaxStress: the largest stress ratio of 11, 22 and 12", "MaxStress", ->(s) { max_stress(s, false) }, :linear),
    row("MaxStress3D: the largest stress ratio of the six", "MaxStress3D", ->(s) { max_stress(s, true) }, :linear),
    row("TsaiHill: allowables by the signs, interaction over X1", "TsaiHill", ->(s) { tsai_hill(s) }, :square_root),
    row("TsaiHill_b: the tension allowables whatever the signs", "TsaiHill_b", ->(s) { tsai_hill(s, :b) }, :square_root),
    row("TsaiHill_c: the interaction allowable by the sign of s11 s22", "TsaiHill_c", ->(s) { tsai_hill(s, :c) },
        :square_root),
    row("TsaiHill3D: the 3D form, allowables by the signs", "TsaiHill3D", ->(s) { tsai_hill_3d(s, false) }, :square_root),
    row("TsaiHill3D_b: the 3D form with the tension allowables", "TsaiHill3D_b", ->(s) { tsai_hill_3d(s, true) },
        :square_root),
    polynomial_row("TsaiWu: FI = a + b, RF by the load factor", "TsaiWu", ->(s) { tsai_wu(s) }),
    polynomial_row("TsaiWu3D: FI = a + b of the 3D polynomial", "TsaiWu3D", ->(s) { tsai_wu(s, true) }),
    polynomial_row("Hoffman: FI = a + b with the coupling -s11 s22/([s1t] [s1c])", "Hoffman", ->(s) { hoffman(s) }),
    row("Puck: the larger of the fibre and the matrix index", "Puck", ->(s) { puck(s) }, :linear),
    reserve_row("Puck_b: the smaller of the fibre RF and the matrix load factor", "Puck_b",
                ->(s, fos) { puck_rf(s, fos, false) }),
    reserve_row("Puck_c: as Puck_b, the fibre stress in the matrix a", "Puck_c", ->(s, fos) { puck_rf(s, fos, true) }),
    reserve_row("Hashin_b: the fibre modes", "Hashin_b", ->(s, fos) { hashin_b(s, fos) }),
    reserve_row("Hashin_c: the matrix modes", "Hashin_c", ->(s, fos) { hashin_c(s, fos) }),
    reserve_row("Hashin: the smaller RF of Hashin_b and Hashin_c", "Hashin",
                ->(s, fos) { [hashin_b(s, fos), hashin_c(s, fos)].min }),
    reserve_row("Hashin3D_b: the fibre modes, the 3-1 shear against [s12]", "Hashin3D_b",
                ->(s, fos) { hashin_b(s, fos, s[:s12]**2 + s[:s31]**2) }),
    reserve_row("Hashin3D_c: the matrix modes by the sign of s22 + s33", "Hashin3D_c", ->(s, fos) { hashin_3d_c(s, fos) }),
    reserve_row("Hashin3D: the smaller RF of Hashin3D_b and Hashin3D_c", "Hashin3D",
                ->(s, fos) { [hashin_b(s, fos, s[:s12]**2 + s[:s31]**2), hashin_3d_c(s, fos)].min }),
    row("Honey3D: the out-of-plane stresses only", "Honey3D",
        ->(s) { Math.sqrt(s[:s33]**2 / pick(s[:s33], "s3t", "s3c")**2 + s[:s23]**2 / A["s23"]**2 + s[:s31]**2 / A["s31"]**2) },
        :linear),
    row("HoneyShear: the out-of-plane shears only", "HoneyShear",
        ->(s) { Math.sqrt(s[:s23]**2 / A["s23"]**2 + s[:s31]**2 / A["s31"]**2) }, :linear),
    row("HoneyShear_b: FI = EQ/[s23], EQ the resultant out-of-plane shear", "HoneyShear_b",
        ->(s) { out_of_plane(s) / A["s23"] }, :linear, eq: ->(s) { out_of_plane(s) }),
    row("Ilss: FI = EQ over the ilss of the ply", "Ilss", ->(s) { out_of_plane(s) / ILSS }, :linear,
        eq: ->(s) { out_of_plane(s) }),
    row("CombStrain2D: the larger of the warp and weft strain indices", "CombStrain2D", ->(s) { comb_strain(s) }, :linear),
    row("YamadaSun: s11²/X1² + s12²/[s12]²", "YamadaSun", ->(s) { yamada_sun(s) }, :square_root),
    row("YamadaSun_b: the larger of the warp and weft indices", "YamadaSun_b",
        ->(s) { [yamada_sun(s, 1), yamada_sun(s, 2)].max }, :square_root),
    # Reserve factors
    ["RF(FoS) = RF(1)/FoS under every rule",
     ->(_) { ALL.reject { |c| (value_of(c, "RF", STATES[0], fos: 1.0) / value_of(c, "RF", STATES[0], fos: 2.0) - 2.0).abs < 1e-5 } },
     returns([])],
    ["an unloaded ply never governs: FI 0, RF Infinity (1.0e20 under the square root rule)",
     ->(_) { %w[MaxStress TsaiWu Puck_b Hashin TsaiHill].map { |c| [value_of(c, "FI", UNLOADED), value_of(c, "RF", UNLOADED)] } },
     returns([[0.0, Float::INFINITY]] * 4 + [[0.0, 1.0000000200408773e+20]])],
    # Missing allowables
    ["a loaded component over a missing allowable: FI Infinity, RF 0.0",
     lambda do |_|
       %w[MaxStress MaxStrain VonMises2D].map do |c|
         [value_of(c, "FI", UNIAXIAL, allowables: {}), value_of(c, "RF", UNIAXIAL, allowables: {})]
       end
     end, returns([[Float::INFINITY, 0.0]] * 3)],
    ["a missing interaction coefficient is 0 and drops its term",
     ->(_) { [value_of("TsaiWu", "FI", STATES[0], allowables: A.reject { |k, _| k == "F12" })] },
     agrees_with([tsai_wu(STATES[0], false, A.reject { |k, _| k == "F12" }).sum])],
    # Checking a formula by hand
    ["getFailureIndices applies the formulas to the stresses of getPliesStresses",
     lambda do |_|
       db, lam = one_ply(A)
       lam.calcLaminateProperties(db)
       load = ClaLoad.new
       load.setMembrane([30.0, 4.0, 2.0])
       load.setFlexural([0.1, 0.0, 0.0])
       lam.calcResponse(db, 0.0, load, true, false, true)
       hand = lam.getPliesStresses.map do |_, _, s11, s22, s33, s23, s31, s12|
         tsai_wu({ s11: s11, s22: s22, s33: s33, s23: s23, s31: s31, s12: s12 }).sum
       end
       lam.getFailureIndices(db, ["TsaiWu"])[1].map { |row| row[2] }.zip(hand)
     end,
     gives { |pairs| pairs.size == 2 && pairs.all? { |x, y| (x - y).abs <= 2e-5 * [x.abs, y.abs].max } }]
  ].freeze

  def test_the_formulas_of_the_page_hold
    assert_claims(ROWS)
  end
end
