require "test_helper"
require "cla_fixtures"

# The converters of the laminate arguments, reached through the methods that
# use them: failure-criterion requests, criteria lists and wrapped objects.
class ClaArgumentsTest < Minitest::Test
  include PelomarixScript
  include Pelomarix
  include ClaFixtures

  ALLOWABLES = { "s1t" => 1.5e9, "s1c" => 1.2e9, "s2t" => 5.0e7, "s2c" => 2.5e8, "s12" => 7.0e7 }.freeze

  SETUP = <<~RUBY.freeze
    require "cla_fixtures"
    include ClaFixtures
    db = cross_ply_db
    mat = db.getMaterialCopy("T300")
    mat.insertAllowables(#{ALLOWABLES.inspect})
    db.insertMaterial(mat)
    lam = db.getLaminateCopy(1)
    stresses = Pelomarix::Result.new
    stresses.TensorOrder = 2
    stresses.insert([1, "NONE", 1, 101], ["plyCS", 1.0e8, 0.0, 0.0, 0.0, 0.0, 0.0])
    stresses.insert([1, "NONE", 2, 103], ["plyCS", 3.0e7, 1.0e6, 0.0, 0.0, 0.0, 0.0])
  RUBY

  # The lines a call prints in a child process, and whether it raised.
  def call_lines(call)
    script_lines("#{SETUP}begin\n  #{call}\n  puts \"returned\"\nrescue Exception\n  puts \"raised\"\nend")
  end

  def strong_db
    db = cross_ply_db
    mat = db.getMaterialCopy("T300")
    mat.insertAllowables(ALLOWABLES)
    db.insertMaterial(mat)
    db
  end

  def criteria(requests)
    db = strong_db
    lam = db.getLaminateCopy(1)
    stresses = Result.new
    stresses.TensorOrder = 2
    stresses.insert([1, "NONE", 1, 101], ["plyCS", 1.0e8, 0.0, 0.0, 0.0, 0.0, 0.0])
    stresses.insert([1, "NONE", 2, 103], ["plyCS", 3.0e7, 1.0e6, 0.0, 0.0, 0.0, 0.0])
    lam.calcFiniteElementCriteria(db, stresses, 1.0, requests)
  end

  def test_requests_accepted
    out = criteria([["fi", "TsaiWu", "FI"], ["rf", "MaxStress", "RF", false],
                    ["plies", "TsaiWu", "FI", false, true], ["vm", "VonMises2D", "EQ"]])
    assert_equal %w[fi plies rf vm], out.keys.sort
    assert_equal [1, 2, 1, 1], %w[fi plies rf vm].map { |n| out[n].Size }
    one = criteria(["fi", "TsaiWu", "FI"])
    assert_equal ["fi"], one.keys
    assert_equal out["fi"].getData, one["fi"].getData
  end

  def test_request_that_its_criterion_cannot_answer_is_reported
    lines = call_lines('lam.calcFiniteElementCriteria(db, stresses, 1.0, [["fi", "TsaiWu", "FI"], ["eq", "TsaiWu", "EQ"]])')
    assert_equal ["Error in function cClaLam_calcFiniteElementCriteria :",
                  "   \"FiRfResReq\" argument: request 1 asks for a value that its criterion does not define."],
                 lines.first(2)
    assert_includes lines, "Problems detected in cClaLam_calcFiniteElementCriteria"
    assert_equal "raised", lines.last
  end

  def test_malformed_requests
    [['["eq", "TsaiWu", "EQ"]', "invalid argument"],
     ['["fi", "TsaiWu", "fi"]', "invalid argument"],
     ['[["fi", "TsaiWu"]]', "Array must have between three and five elements"],
     ['[["fi", "TsaiWu", "FI", true, true, true]]', "Array must have between three and five elements"],
     ['[["fi", 3, "FI"]]', "\"Req[1]\" argument must be a String object."],
     ['[["fi", "TsaiWu", "FI", 1]]', "\"Req[3]\" argument must be \"true\" or \"false\"."],
     ["12", "\"FiRfResReq\" argument must be an Array of fiRfReq objects."]].each do |requests, message|
      lines = call_lines("lam.calcFiniteElementCriteria(db, stresses, 1.0, #{requests})")
      assert_includes lines, "   #{message}", requests
      assert_equal "raised", lines.last, requests
    end
    lines = call_lines('lam.calcFiniteElementCriteria(db, stresses, 1.0, [["fi", "Bogus", "FI"]])')
    assert_includes lines, "Warning: skipping unknown criterion \"Bogus\""
    assert_equal "raised", lines.last
  end

  def test_criteria_lists
    db = strong_db
    lam = db.getLaminateCopy(1)
    ld = ClaLoad.new
    ld.setMembrane([1.0e5, 0.0, 0.0])
    lam.calcResponse(db, 0.0, ld, true, true, true)
    _, rows = lam.getFailureIndices(db, ["TsaiWu"], [1, "Sup"], [0, "Inf"], [1, "Sup"])
    assert_equal [[0, "Inf"], [1, "Sup"]], rows.map { |r| r[0, 2] }
    _, rows = lam.getReserveFactors(db, "TsaiWu", 1.5, [0, "Mid"])
    assert_equal [[0, "Mid"]], rows.map { |r| r[0, 2] }
    assert_equal 6, lam.getFailureIndices(db, "TsaiWu")[1].size

    [["lam.getReserveFactors(db, [\"TsaiWu\"])", "Problems detected in cClaLam_getReserveFactors"],
     ["lam.getReserveFactors([\"TsaiWu\"])", "Problems detected in cClaLam_getReserveFactors"],
     ["lam.getFailureIndices(db)", "Problems detected in cClaLam_getFailureIndices"],
     ["lam.getFailureIndices", "Problems detected in cClaLam_getFailureIndices"],
     ["lam.getFailureIndices([\"TsaiWu\"], 2**40)", "   invalid argument"],
     ["lam.getFailureIndices([\"TsaiWu\"], [1, 2])", "   \"ID[1]\" argument must be a String object."],
     ["lam.getReserveFactors(db, [\"TsaiWu\"], 2)", "   \"FoS\" argument must be a Real object."],
     ["lam.getFailureIndices(db, [:TsaiWu])", "   \"Criteria\" argument must be an Array of string objects."]
    ].each do |call, message|
      lines = call_lines(call)
      assert_includes lines, message, call
      assert_equal "raised", lines.last, call
    end
  end

  # An argument of several texts that hold a zero byte (neutral lines, layer
  # names, the names of the requests) is refused once.
  def test_texts_holding_zero_bytes_refused_once
    [["db.initWithNeutralLines([\"a\\0\", \"b\\0\"])", "cClaDb_initWithNeutralLines", '"Lines"'],
     ["lam.initWithNeutralLines([\"a\\0\", \"b\", \"c\\0\"])", "cClaLam_initWithNeutralLines", '"Lines"'],
     ["mat.initWithNeutralLines([\"\\0\", \"\\0\"])", "cClaMat_initWithNeutralLines", '"Lines"'],
     ["Pelomarix::ClaLoad.new.initWithNeutralLines([\"a\\0\", \"b\\0\"])",
      "cClaLoad_initWithNeutralLines", '"Lines"'],
     ["lam.getFailureIndices(db, [\"TsaiWu\"], \"Sup\\0\", \"Inf\\0\")", "cClaLam_getFailureIndices",
      '"LayerId"'],
     ["lam.calcFiniteElementCriteria(db, stresses, 1.0, [[\"a\\0\", \"TsaiWu\", \"FI\"], " \
      "[\"b\\0\", \"TsaiWu\", \"FI\"]])", "cClaLam_calcFiniteElementCriteria", '"Req[0]"']
    ].each do |call, function, name|
      lines = call_lines(call)
      assert_equal ["Error in function #{function} :", "   #{name} argument holds a zero byte."],
                   lines.first(2), call
      assert_equal 1, lines.count("   #{name} argument holds a zero byte."), call
      assert_equal "raised", lines.last, call
    end
  end

  def test_wrapped_objects_of_another_class_are_refused
    [["db.insertLaminate(Pelomarix::ClaLoad.new)", "   \"Lam\" argument must be a CLA::Laminate object."],
     ["db.insertLoad(lam)", "   \"LD\" argument must be a CLA::Load object."],
     ["lam.calcLaminateProperties(Pelomarix::ClaMat.new)",
      "   \"DB\" argument must be a CLA::DataBase object."],
     ["Pelomarix::ClaLoad.new.setToCombili(0.0, 0.0, 1.0, db)",
      "   \"Elems\" argument must be an Array of Load objects."]].each do |call, message|
      lines = call_lines(call)
      assert_includes lines, message, call
      assert_equal "raised", lines.last, call
    end
  end
end
