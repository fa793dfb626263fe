require "test_helper"
require "Pelomarix"

# The identifier functions of Ulmek and the registration of the laminate
# classes.
class UlmekClaTest < Minitest::Test
  include PelomarixScript
  include Pelomarix

  def test_identifier_to_string
    [[12, "12"], ["abc", "abc"], [[12, "abc"], "[12,abc]"], [nil, "[]"], [[-3, ""], "-3"]].each do |id, text|
      assert_equal text, Ulmek.convertIdfierToString(id), id.inspect
    end
  end

  def test_string_to_identifier
    # A text that is a whole integer is the integer; any other text, one
    # that begins with digits included, is the text.
    [["[12,abc]", [12, "abc"]], ["12", 12], ["-5", -5], ["12abc", "12abc"], ["abc", "abc"]].each do |text, id|
      assert_equal id, Ulmek.convertStringToIdfier(text), text
    end
    ["", "[]", nil].each { |text| assert_nil Ulmek.convertStringToIdfier(text) }
  end

  def test_refused_identifiers
    lines = script_lines(<<~RUBY)
      [["[12]"], [:sym], [7.0], [2**40], [[1]], [[1, 2, 3]], [["a", "b"]]].each do |arg,|
        f = arg.is_a?(String) ? :convertStringToIdfier : :convertIdfierToString
        begin
          Pelomarix::Ulmek.send(f, arg)
          puts "returned"
        rescue Exception
          puts "raised"
        end
      end
    RUBY
    assert_equal ["raised"] * 7, lines.grep(/^r/)
    assert_includes lines, "   invalid string"
    assert_equal 3, lines.count("   invalid argument")
    assert_equal 2, lines.count("   Array must have two elements")
    assert_includes lines, "   \"ID[0]\" argument must be an Integer object."
    assert_includes lines, "Error caught in :  CLA/RUBY/arguments:N"
    assert_includes lines, "   in function :  args::convert(cla::idfier *)"
  end

  def test_registration_lines_in_order
    out, status = Open3.capture2e(RUBY, "-e", 'require "Pelomarix"')
    assert status.success?, out
    lines = out.lines.map(&:chomp)
    expected = ['   Creating Class "ClaDb"... finished.', '   Creating Class "ClaMat"... finished.',
                '   Creating Class "ClaLam"... finished.', '   Creating Class "ClaLoad"... finished.',
                '      Modifying Module "Ulmek"... finished.']
    first = lines.index(expected.first)
    refute_nil first
    assert_equal expected, lines[first, expected.size]
    assert_operator lines.index('   Creating Class "DataBase"... finished.'), :<, first
  end

  def test_classes
    # Every registered method but new and the private initialize.
    { ClaDb => 36, ClaMat => 54, ClaLoad => 43 }.each do |klass, methods|
      assert_equal Object, klass.superclass
      assert_raises(TypeError) { klass.allocate }
      assert_raises(ArgumentError) { klass.new(1) }
      assert_equal methods, klass.public_instance_methods(false).size, klass.name
      assert klass.private_method_defined?(:initialize)
    end
    assert Ulmek.respond_to?(:convertIdfierToString)
    assert Ulmek.private_method_defined?(:convertStringToIdfier)
  end
end
